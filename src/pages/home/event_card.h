#pragma once

#include "BO/gym_event.h"

#include <QList>
#include <QWidget>

class NetworkImage;
class QLabel;

// One event of the chosen gym: black, a 1.5-wide accent border with corners
// rounded 15; the badge picture on top (as wide as the card, top corners
// rounded, filling what the texts leave), then 20, the name (white "Roboto"
// 18 bold, one line, elided), 10, the start date as sent (light grey 14
// bold) and 22; both texts centred. A click emits clicked() with the event's id, whether or not
// the badge loaded.
class EventCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kBorder = 1.5;
    static constexpr qreal kRadius = 15;

    explicit EventCard(const GymEvent& event, QWidget* parent = nullptr);

    QString eventId() const { return eventId_; }
    NetworkImage* badge() const { return badge_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* dateLabel() const { return date_; }

signals:
    void clicked(const QString& eventId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString eventId_;
    QString fullName_;
    NetworkImage* badge_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* date_ = nullptr;
};

// The cards two per row, 30 apart in both directions, each 30 wide for every
// 29 high, in the order given. Its height follows from its width.
class EventGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 30;

    explicit EventGrid(const QList<GymEvent>& events, QWidget* parent = nullptr);

    QList<EventCard*> cards() const { return cards_; }
    // The grid's height at `width`.
    static int heightFor(int width, int count);

signals:
    void eventClicked(const QString& eventId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<EventCard*> cards_;
};
