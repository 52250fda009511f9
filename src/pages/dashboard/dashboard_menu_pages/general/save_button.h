#pragma once

#include "cubits/change_result.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class GeneralPageCubit;
class IconTextButton;

// "Save": saves the page behind a modal progress view, kept at least 300 ms;
// a refused or failed save is reported and the edits stay. Ctrl+S (the
// platform's save keys) does the same while nothing is open over the page.
class SaveButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumProgressMs = 300;
    explicit SaveButton(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent = nullptr);

    // What a tap does, over the window of `context`: the progress view, the
    // save, then what became of a save that was not done. Its outcome.
    static QCoro::Task<ChangeResult> save(QPointer<QWidget> context, std::shared_ptr<GeneralPageCubit> cubit);

    IconTextButton* button() const { return button_; }

private:
    IconTextButton* button_ = nullptr;
};
