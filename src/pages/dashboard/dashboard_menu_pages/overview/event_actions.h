#pragma once

#include "BO/event_details.h"

#include <QWidget>

#include <memory>

class AuthenticationCubit;

// The overview's actions on the event; each reaches the dashboard it is
// shown in.

// "Unpublish event" (pause) for a published event, else "Publish event"
// (play arrow); toggles the status through the dashboard. Unpublishing an
// event that is running (now between its start and end) asks first.
class PublishEventButton : public QWidget {
    Q_OBJECT
public:
    explicit PublishEventButton(const EventDetails& details, QWidget* parent = nullptr);
};

// "Display check-in QR code": opens one more check-in window when the event
// requires check-in, and says so when the window could not be started;
// otherwise drawn dark and does nothing.
class DisplayQrCode : public QWidget {
    Q_OBJECT
public:
    DisplayQrCode(const QString& eventId, const EventDetails& details, QWidget* parent = nullptr);
};

// "Judges": opens the judges dialog of the event (judges_dialog.h).
class JudgesButton : public QWidget {
    Q_OBJECT
public:
    JudgesButton(const QString& eventId, std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent = nullptr);
};

// "Recalculate event": asks first, then has the dashboard recalculate the
// scores and says how it went; after a success the dashboard reloads.
class RecalculateEventButton : public QWidget {
    Q_OBJECT
public:
    explicit RecalculateEventButton(const EventDetails& details, QWidget* parent = nullptr);
};

// "Delete event": asks in the delete dialog, then has the dashboard delete
// the event. Deleted: the dashboard closes and the home screen says so.
// Refused: the dashboard stays and says why it may have been refused.
class DeleteEventButton : public QWidget {
    Q_OBJECT
public:
    explicit DeleteEventButton(const QString& eventId, QWidget* parent = nullptr);
};
