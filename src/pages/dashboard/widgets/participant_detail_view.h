#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "cubits/dashboard/participant/milestone_progress.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/scorecard_choice.h"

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
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ScorecardCubit;

namespace participant_detail {

class MilestoneTile;
class RejectCell;

// What the dialog holds: the panel, or the failure's text over the whole
// window. Redrawn from the state holder.
class ParticipantDetailView : public QWidget {
public:
    ParticipantDetailView(ParticipantDialogInputs inputs, std::shared_ptr<ParticipantDetailCubit> cubit,
                          std::shared_ptr<ScorecardCubit> card, QWidget* window);
    ~ParticipantDetailView() override;

    // Call once the view is inside the dialog.
    void attach(QPointer<QWidget> dialog);
    // Where the keyboard starts: the choice of the card's first route; null
    // without routes.
    QWidget* firstCardControl() const;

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
    // The milestones reached as the card now stands.
    void showMilestonesReached(const ParticipantDetail& detail);
    void moveOnCard(int row, ScorecardChoice::Move move);
    // Marks the route line that holds `focused`, and scrolls it into view.
    void followFocus(QWidget* focused);

    ParticipantDialogInputs inputs_; // everything the dialog was opened with
    std::shared_ptr<ParticipantDetailCubit> cubit_;
    std::shared_ptr<ScorecardCubit> card_;
    QHash<QString, QPointer<ScorecardChoice>> choices_;
    QList<QPointer<ScorecardChoice>> cardRows_;
    QList<QPointer<QWidget>> cardLines_; // the scoreboard's rows, in the card's order
    QPointer<QWidget> typedLine_;        // the row marked as the one being typed
    QList<QPointer<MilestoneTile>> tiles_;
    CardProgress loadedProgress_; // the card as the shown detail has it
    bool cardTotalNewer_ = false; // a line was saved since the detail came
    QHash<QString, QPointer<ElidedLabel>> times_;
    QHash<QString, QPointer<RejectCell>> rejects_;
    QHash<QString, QPointer<QLabel>> icons_;
    QHash<QString, QPointer<ElidedLabel>> judges_; // "Top — Judge 2" under the route's name
    QPointer<QLabel> cardNote_;
    QPointer<QWidget> dialog_;
    QSize windowSize_;
    DialogBox* panel_ = nullptr;
    QPointer<QScrollArea> area_; // the panel's
    QVBoxLayout* content_ = nullptr;
    ActionsWidget* actions_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<ParticipantDetail> shown_;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
};

} // namespace participant_detail
