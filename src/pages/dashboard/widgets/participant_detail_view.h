#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class DialogBox;
class ElidedLabel;
class ParticipantDetailCubit;
class QLabel;
class QMouseEvent;
class QToolButton;
class QVBoxLayout;
class ScorecardChoice;
class ScorecardCubit;

namespace participant_detail {

class RejectCell;

// What the dialog holds: the panel, or the failure's text over the whole
// window. Redrawn from the state holder.
class ParticipantDetailView : public QWidget {
public:
    ParticipantDetailView(ParticipantDialogInputs inputs, std::shared_ptr<ParticipantDetailCubit> cubit,
                          std::shared_ptr<ScorecardCubit> card, QWidget* window);

    // Call once the view is inside the dialog.
    void attach(QPointer<QWidget> dialog);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitSize();
    void render();
    void showError(const QString& message);
    void showPanel(const ParticipantDetail& detail);
    void buildPanel();
    QWidget* buildHeader();
    QWidget* buildBody(const ParticipantDetail& detail);
    // The card's entries as the scorecard holds them, on the rows shown;
    // the note over the rows says the keys, or the last entry not saved.
    void showCard();
    void focusCardRow(int row);

    ParticipantDialogInputs inputs_; // everything the dialog was opened with
    std::shared_ptr<ParticipantDetailCubit> cubit_;
    std::shared_ptr<ScorecardCubit> card_;
    QHash<QString, QPointer<ScorecardChoice>> choices_;
    QList<QPointer<ScorecardChoice>> cardRows_;
    QHash<QString, QPointer<ElidedLabel>> times_;
    QHash<QString, QPointer<RejectCell>> rejects_;
    QHash<QString, QPointer<QLabel>> icons_;
    QPointer<QLabel> cardNote_;
    QPointer<QWidget> dialog_;
    QSize windowSize_;
    DialogBox* panel_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    ActionsWidget* actions_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<ParticipantDetail> shown_;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
};

} // namespace participant_detail
