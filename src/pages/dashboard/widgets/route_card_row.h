#pragma once

#include "BO/participant.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace participant_detail {

// The control that rejects one route: a 2-wide dark left border, then
// "Reject" in amber. On a route the participant never logged there is
// nothing to reject: "Reject" shows inactive (dark blue-grey), a press does
// nothing, and assistive technology hears that it is unavailable.
class RejectCell : public QWidget {
public:
    RejectCell(const QString& routeName, int row, bool logged, std::function<void()> action, QWidget* parent = nullptr);

    // Whether the participant logged the route: only then does a press
    // reject it.
    void setLogged(bool logged);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void()> action_;
    QLabel* text_ = nullptr;
    bool logged_ = false;
};

// How wide the name and the time of the route card's rows are: at least
// 120, and a time to the minute, and as wide as the widest text of the card
// (the names up to 140), so that a time is never cut, not even one a card
// entry writes later, and every row keeps the same columns.
struct RouteCardWidths {
    int name = 120;
    int time = 100;

    static RouteCardWidths of(const QList<RouteParticipantDetail>& routes);
};

// The status icon of a route, as `status` ("flashed", "completed", or
// anything else for not completed) gives it: its picture, size and name.
void showRouteStatus(QLabel* icon, const QString& status);

// One route of the participant's route card, row `row`: its colour swatch, name (with an
// empty, hidden line under it, "routeLoggedBy<row>", for who set the line
// when a judge did), time and status icon, `choice` (the route's scorecard entry) and the route's
// RejectCell, which runs `reject`.
QWidget* routeCardRow(const RouteParticipantDetail& route, int row, RouteCardWidths widths, QWidget* choice,
                      std::function<void()> reject);

} // namespace participant_detail
