#pragma once

#include "BO/event_details.h"
#include "BO/route.h"
#include "pages/common_widgets/color_swatch.h"

#include <QColor>
#include <QList>
#include <QWidget>

// The overview's facts about the event, each a caption over its value.

// The event's name (white "Roboto" 24, one line, elided, window width less
// 300 wide) and, at the right, the status badge: "Published" in gold for a
// published value of "1", "Draft " in light grey for anything else.
class NameWithStatus : public QWidget {
    Q_OBJECT
public:
    explicit NameWithStatus(const EventDetails& details, QWidget* parent = nullptr);
};

// "Starts:" and "Ends:" above the event's start and end as dd.MM.yyyy HH:mm;
// both read "-" for an event without a start date.
class DateRow : public QWidget {
    Q_OBJECT
public:
    explicit DateRow(const EventDetails& details, QWidget* parent = nullptr);
};

// "Check in required": "YES" or "NO".
class CheckInRequired : public QWidget {
    Q_OBJECT
public:
    explicit CheckInRequired(const EventDetails& details, QWidget* parent = nullptr);
};

// "Scoring type": the scoring type's display name, 400 wide.
class ScoringTypeInfo : public QWidget {
    Q_OBJECT
public:
    explicit ScoringTypeInfo(const EventDetails& details, QWidget* parent = nullptr);
};

// "Categories": one line per category, "name (count)" at the left (a long
// name cut, the count kept whole) and "count climber(s)" at the right; "-"
// without categories.
class CategoriesSummary : public QWidget {
    Q_OBJECT
public:
    explicit CategoriesSummary(const EventDetails& details, QWidget* parent = nullptr);
};

// A route colour chip: the routes table's swatch, 35 x 23 (corners rounded
// 5, a white border, filled with the colour), named "Colour: <name>".
class RouteColorChip : public ColorSwatch {
    Q_OBJECT
public:
    RouteColorChip(const QColor& color, const QString& colorName, QWidget* parent = nullptr);
    QColor color() const { return fill(); }
};

// "Routes": a colour chip and the route count per colour; "-" without routes.
// A chip has the colour the routes page draws a route of that colour in
// (getColorFromName over the hold colours).
class RoutesSummary : public QWidget {
    Q_OBJECT
public:
    RoutesSummary(const EventDetails& details, const QList<ColorModel>& colors, QWidget* parent = nullptr);
};
