#pragma once

// One account's data as the scripted backend gives it: two gyms ("1"
// Boulder Hall, "2" Crag Gym), event "11" Spring Cup in the first, and
// what every page of that event loads, one entry of each kind.
#include "test_backend.h"

#include <QJsonObject>

QJsonObject gymJson(const QString& id, const QString& name);
QJsonObject eventJson(const QString& id, const QString& name);
QJsonObject eventSummary(); // the reply to "get_event_summary"

// Scripts check_user_auth_token, my_gyms, gym_events and every load of the
// event's pages, participant_details included.
void scriptEventReplies(TestBackend& backend);
