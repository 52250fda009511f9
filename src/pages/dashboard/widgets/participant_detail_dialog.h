#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "pages/common_widgets/categories_dropdown.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AuthenticationCubit;

class ElidedLabel;
class PopupLayer;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// What the page that opens the participant dialog carries out for it. Each
// handler confirms, calls the backend and reports the outcome itself; the
// dialog reloads the participant's data when a handler has finished.
struct ParticipantActions {
    // Moves the participant to `category` after the user confirmed it in the
    // category picker; `list` is the picker's open list, which the handler
    // closes after a done move. The participant's ranking afterwards.
    std::function<QCoro::Task<QString>(QPointer<PopupLayer> list, Category category)> changeCategory;
    // Disqualifies the participant shown in `dialog` (which the handler
    // closes after a done disqualification).
    std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString participantId)> disqualify;
    // Rejects one route the participant logged; the dialog stays open.
    std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString routeId, QString participantId)> reject;
    // A route of the participant's scorecard was entered: the page's list
    // is out of date.
    std::function<void()> cardChanged;
};

// The participant detail dialog over the window of `context`: the
// participant's category, points and ranking, the scoreboard of every route
// with its scorecard entry (not climbed, top or flash, saved as it is set)
// and "Reject" (inactive on a route the participant never logged), the
// milestones as pictures with their thresholds, "Move to another category"
// and "Disqualify". It starts from `detail`, which the page fetched, and
// reloads the participant after each action through its own state holder
// over `auth`. Completes when the dialog has closed.
QCoro::Task<> participantDetailDialog(QWidget* context, QList<Category> categories, QString eventId, QString eventName,
                                      ParticipantActions actions, Participant participant, ParticipantDetail detail,
                                      std::shared_ptr<AuthenticationCubit> auth);

// A milestone's threshold as shown on its picture: a point between groups of
// three digits, counted from the right of each run of digits ("1500" gives
// "1.500", "999" stays "999").
QString formatParameter(const QString& parameter);

// The height of the dialog's body: the larger of 75 per route and 160 per
// milestone.
int participantDetailBodyHeight(int routes, int milestones);

// The swatch colour of a scoreboard route: its "red,green,blue" text, each
// part kept to its low 8 bits; grey when the text is not three whole numbers.
QColor scoreboardColor(const QString& rgb);

// The participant's category, points and ranking, with "Move to another
// category" and "Disqualify". While the move is active the category picker
// takes the place of the category's name. The category shown and the
// ranking after a move live here for as long as the panel does; the points
// follow the dialog's reloads.
class ActionsWidget : public QWidget {
    Q_OBJECT
public:
    using ChangeCategory = std::function<QCoro::Task<QString>(QPointer<PopupLayer> list, Category category)>;
    using Disqualify = std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString participantId)>;

    // `totalPoints` and `ranking` are shown as given; the caller puts "0"
    // and "N/A" in place of absent ones.
    ActionsWidget(QPointer<QWidget> dialog, QList<Category> categories, QString categoryName, QString participantName,
                  QString participantId, QString totalPoints, QString ranking, ChangeCategory onChangeCategory,
                  Disqualify onDisqualify, QWidget* parent = nullptr);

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
    // The picker while the move is active, else null.
    CategoryDropdownWidget* picker() const { return picker_; }

    // What a click on "Move to another category" does: shows or hides the
    // picker.
    void toggleChangeCategory();

private:
    QCoro::Task<> moveTo(QPointer<PopupLayer> list, Category category);
    void showCategory();

    QPointer<QWidget> dialog_;
    QList<Category> categories_;
    QString participantName_;
    QString participantId_;
    ChangeCategory onChangeCategory_;
    Disqualify onDisqualify_;

    bool changeCategoryActive_ = false;
    Category selectedCategory_;
    QString rankingToDisplay_;

    QWidget* moveButton_ = nullptr;
    QVBoxLayout* categoryColumn_ = nullptr;
    ElidedLabel* categoryName_ = nullptr;
    QPointer<CategoryDropdownWidget> picker_;
    QLabel* points_ = nullptr;
    QLabel* ranking_ = nullptr;
};
