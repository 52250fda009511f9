#include "event_replies.h"

#include <QJsonArray>

QJsonObject gymJson(const QString& id, const QString& name) {
    return {{"id", id},       {"name", name},    {"adress", "Str. 1"},
            {"city", "Cluj"}, {"country", "RO"}, {"location", "46.77,23.59"}};
}

QJsonObject eventJson(const QString& id, const QString& name) {
    return {{"id", id},  {"event_name", name},  {"start_date", "2025-03-01"}, {"end_date", "2025-03-02"},
            {"url", ""}, {"scoring_type", "1"}, {"published", "0"},           {"badge", ""}};
}

QJsonObject eventSummary() {
    return {{"success", "true"},
            {"data", QJsonObject{{"name", "Spring Cup"},
                                 {"start_date", "2025-03-01 10:00"},
                                 {"end_date", "2025-03-02 18:00"},
                                 {"requires_checkin", "1"},
                                 {"published", "0"},
                                 {"categories", QJsonArray{}},
                                 {"routes", QJsonArray{}},
                                 {"scoring_type", "2"},
                                 {"scoring_type_name", "Lead"}}}};
}

void scriptEventReplies(TestBackend& backend) {
    backend.setJson("check_user_auth_token", {{"success", "true"}});
    backend.setJson(
        "my_gyms", {{"success", "true"}, {"data", QJsonArray{gymJson("1", "Boulder Hall"), gymJson("2", "Crag Gym")}}});
    backend.setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{eventJson("11", "Spring Cup")}}});
    backend.setJson("get_event_summary", eventSummary());
    backend.setJson(
        "get_event_full",
        {{"success", "true"}, {"data", QJsonObject{{"name", "Spring Cup"}, {"badge", ""}, {"requires_checkin", "1"}}}});
    backend.setJson("get_scoring_types",
                    {{"success", "true"},
                     {"data", QJsonArray{QJsonObject{
                                  {"id", "1"}, {"str_id", "points"}, {"name", "Points"}, {"description", "d"}}}}});
    backend.setJson("get_gym_event_badges", {{"success", "true"}, {"data", QJsonArray{"a.png"}}});
    backend.setJson("get_routes", {{"success", "true"},
                                   {"data", QJsonArray{QJsonObject{{"id", "3"},
                                                                   {"event_id", "11"},
                                                                   {"name", "Boulder 1"},
                                                                   {"color_name", "Red"},
                                                                   {"points", "100"},
                                                                   {"points_when_flashed", "120"},
                                                                   {"categories", QJsonArray{}}}}}});
    backend.setJson("get_colors",
                    {{"success", "true"},
                     {"data", QJsonArray{QJsonObject{
                                  {"name", "Red"}, {"rgb", "200,0,0"}, {"hex", "#c80000"}, {"color_order", "1"}}}}});
    backend.setJson("get_categories", {{"success", "true"},
                                       {"data", QJsonArray{QJsonObject{{"id", "5"},
                                                                       {"event_id", "11"},
                                                                       {"name", "Youth"},
                                                                       {"description", "Under 16"},
                                                                       {"fee", "10"},
                                                                       {"seats", "20"}}}}});
    backend.setJson("get_milestones", {{"success", "true"},
                                       {"data", QJsonArray{QJsonObject{{"id", "3"},
                                                                       {"event_id", "11"},
                                                                       {"milestone_type_id", "2"},
                                                                       {"name", "Five tops"},
                                                                       {"parameter", "5"}}}}});
    backend.setJson("get_milestone_types",
                    {{"success", "true"},
                     {"data", QJsonArray{QJsonObject{{"id", "1"}, {"str_id", "points"}, {"name", "POINTS SCORED"}},
                                         QJsonObject{{"id", "2"}, {"str_id", "tops"}, {"name", "ROUTES TOPPED"}}}}});
    backend.setJson("standings", {{"success", "true"},
                                  {"data", QJsonArray{QJsonObject{{"ranking", "1"},
                                                                  {"user_id", "70"},
                                                                  {"participant_name", "Ana Pop"},
                                                                  {"participant_email", "ana@example.com"},
                                                                  {"participant_phone", "0740"},
                                                                  {"total_points_verbose", "300"}}}}});
    backend.setJson("milestone_standings", {{"success", "true"},
                                            {"data", QJsonArray{QJsonObject{{"ranking", "1"},
                                                                            {"user_id", "70"},
                                                                            {"participant_name", "Ana Pop"},
                                                                            {"participant_email", "a@b.c"},
                                                                            {"participant_phone", "0740"},
                                                                            {"milestone_id", "3"},
                                                                            {"timestamp", "10:00"}}}}});
    const QJsonObject route{
        {"id", "7"},           {"name", "Boulder 1"},    {"color", "255,0,0"},   {"color_name", "Red"},
        {"status", "flashed"}, {"points_scored", "100"}, {"timestamp", "10:42"}, {"points_scored_verbose", "100"}};
    backend.setJson(
        "participant_details",
        {{"success", "true"},
         {"data", QJsonObject{{"category_id", "5"},
                              {"category_name", "Youth"},
                              {"scoreboard",
                               QJsonObject{{"ranking", "1"}, {"total_points", "100"}, {"routes", QJsonArray{route}}}},
                              {"milestones", QJsonArray{}}}}});
}
