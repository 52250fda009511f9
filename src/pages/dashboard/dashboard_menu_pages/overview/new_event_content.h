#pragma once

#include <QString>
#include <QWidget>

// "What's next?" and the four steps of setting up a new event.
class WelcomeContent : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeContent(QWidget* parent = nullptr);
};

// The guide for an event just created: an inert "Publish event", "Delete
// event", "New event created!" and the welcome steps.
class NewEventContent : public QWidget {
    Q_OBJECT
public:
    NewEventContent(const QString& eventId, QWidget* parent = nullptr);
};
