#pragma once

#include "BO/category.h"
#include "pages/common_widgets/categories_dropdown.h"
#include "pages/dashboard/widgets/participant_dialog_inputs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class ElidedLabel;
class PopupLayer;
class QLabel;
class QVBoxLayout;

// The participant's category, points and ranking, with "Move to another
// category" and "Disqualify" (for a disqualified participant "Disqualified"
// and "Undo disqualification" in its place). While the move is active the category picker
// takes the place of the category's name. The category shown and the
// ranking after a move live here for as long as the panel does; the points
// follow the dialog's reloads.
class ActionsWidget : public QWidget {
    Q_OBJECT
public:
    using ChangeCategory = decltype(ParticipantActions::changeCategory);
    using MoveQuestion = decltype(ParticipantActions::moveQuestion);
    using Disqualify = decltype(ParticipantActions::disqualify);
    using Reinstate = decltype(ParticipantActions::reinstate);

    // The participant of `shown` in `dialog`, with the category, points and
    // ranking of its detail ("0" and "N/A" for absent ones); the move and
    // the disqualification are its actions.
    ActionsWidget(QPointer<QWidget> dialog, const ParticipantDialogInputs& shown, QWidget* parent = nullptr);

    // The first category named `categoryName`, else the first category;
    // with no category at all, one that bears only that name.
    static Category initialCategory(const QList<Category>& categories, const QString& categoryName);

    bool changeCategoryActive() const { return changeCategoryActive_; }
    const Category& selectedCategory() const { return selectedCategory_; }
    const QString& rankingToDisplay() const { return rankingToDisplay_; }
    QString totalPoints() const;
    void setTotalPoints(const QString& points);
    // The ranking the backend gave after a scorecard entry.
    void setRanking(const QString& ranking);
    // Shows "Disqualified" and "Undo disqualification", or "Disqualify".
    void setDisqualified(bool disqualified);
    bool disqualified() const { return disqualified_; }
    // What a click on "Undo disqualification" does. A backend without the
    // operation leaves its sentence under the buttons.
    QCoro::Task<> undoDisqualification();
    // The picker while the move is active, else null.
    CategoryDropdownWidget* picker() const { return picker_; }

    // What a click on "Move to another category" does: shows or hides the
    // picker.
    void toggleChangeCategory();

signals:
    // The picker went away: a move done, declined or cancelled (the
    // keyboard it may have held is for the dialog to place).
    void pickerClosed();

private:
    QCoro::Task<> moveTo(QPointer<PopupLayer> list, Category category);
    void showCategory();

    QPointer<QWidget> dialog_;
    QList<Category> categories_;
    QString participantName_;
    QString participantId_;
    ChangeCategory onChangeCategory_;
    MoveQuestion onMoveQuestion_;
    Disqualify onDisqualify_;
    Reinstate onReinstate_;
    bool disqualified_ = false;

    bool changeCategoryActive_ = false;
    Category selectedCategory_;
    QString rankingToDisplay_;

    QWidget* moveButton_ = nullptr;
    QWidget* disqualifyButton_ = nullptr;
    QLabel* disqualifiedBadge_ = nullptr;
    QWidget* undoButton_ = nullptr;
    QLabel* undoNote_ = nullptr;
    QVBoxLayout* categoryColumn_ = nullptr;
    ElidedLabel* categoryName_ = nullptr;
    QPointer<CategoryDropdownWidget> picker_;
    QLabel* points_ = nullptr;
    QLabel* ranking_ = nullptr;
};
