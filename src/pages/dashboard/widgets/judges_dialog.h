#pragma once

#include "cubits/dashboard/judges/judges_state.h"
#include "pages/common_widgets/focus_memory.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class JudgesCubit;
class OverlayDialog;
class PageScaffold;
class QLineEdit;

// The middle of the judges dialog, drawn from the holder's state: the
// loading view, the error view with "Refresh", or the event's judge codes
// (name, when made, until when, and "Revoke" or "Revoked") over the code
// just made: its link as text with "Copy link" and its QR code, and the
// words that it is shown only this once.
class JudgesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 540;
    static constexpr int kListHeight = 170;

    JudgesView(std::shared_ptr<JudgesCubit> cubit, QPointer<OverlayDialog> dialog, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* buildContent(const JudgesLoadedState& state);

    std::shared_ptr<JudgesCubit> cubit_;
    QPointer<OverlayDialog> dialog_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> shown_;
    FocusMemory focus_;
};

// "Judges" over the window of `context`, for the holder's event: the list
// of its judge codes, "New judge code" with an optional name (empty: the
// backend names it "Judge N"), which shows the new code's link this once,
// and "Revoke" per code after a yes to "Revoke this judge code?". A refusal
// or a failure is said ("Saving failed!" and why). Closes on "Close",
// Escape, or when `context` goes; the code shown goes with it. Completes
// when closed.
QCoro::Task<> showJudgesDialog(QPointer<QWidget> context, std::shared_ptr<JudgesCubit> cubit);
