#include "results_store.h"

#include "results_sql.h"

namespace topout::server {

namespace {

void readStandings(Stmt& s, std::vector<ResultsStore::StandingRow>& out) {
    while (s.step())
        out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.integer(4)});
}

} // namespace

ResultsStore::Standings ResultsStore::standings(int64_t eventId, int64_t categoryId) {
    Standings out;
    {
        Stmt s(db_, sql::kStandings);
        s.bind(1, eventId).bind(2, categoryId);
        readStandings(s, out.ranked);
    }
    // Ties share a rank: one more than the rows with more points.
    for (size_t i = 0; i < out.ranked.size(); ++i) {
        auto& r = out.ranked[i];
        r.rank = i > 0 && out.ranked[i - 1].points == r.points ? out.ranked[i - 1].rank : static_cast<int64_t>(i) + 1;
    }
    Stmt dq(db_, sql::kDisqualifiedStandings);
    dq.bind(1, eventId).bind(2, categoryId);
    readStandings(dq, out.disqualified);
    return out;
}

std::vector<ResultsStore::MilestoneRule> ResultsStore::milestoneRules(int64_t eventId, std::optional<int64_t> only) {
    std::vector<MilestoneRule> out;
    Stmt s(db_, "SELECT m.id, COALESCE(m.milestone_type_id, 1), m.parameter, m.name, COALESCE(t.str_id, 'points') "
                "FROM milestones m LEFT JOIN milestone_types t ON t.id = COALESCE(m.milestone_type_id, 1) "
                "WHERE m.event_id = ?1 AND (CAST(?2 AS BIGINT) IS NULL OR m.id = ?2) ORDER BY m.id");
    s.bind(1, eventId);
    if (only)
        s.bind(2, *only);
    else
        s.bindNull(2);
    while (s.step())
        out.push_back({s.integer(0), s.integer(1), s.integer(2), s.text(3), s.text(4)});
    return out;
}

std::vector<ResultsStore::Reached> ResultsStore::reached(int64_t eventId, const MilestoneRule& rule,
                                                         std::optional<int64_t> participant) {
    std::vector<Reached> out;
    Stmt s(db_, sql::kMilestoneReached);
    s.bind(1, eventId).bind(2, rule.type).bind(3, rule.parameter);
    if (participant)
        s.bind(4, *participant);
    else
        s.bindNull(4);
    while (s.step())
        out.push_back({s.integer(0), s.text(1)});
    return out;
}

std::vector<ResultsStore::Person> ResultsStore::people(const std::vector<int64_t>& ids) {
    std::vector<Person> out;
    out.reserve(ids.size());
    Stmt p(db_, "SELECT name, email, phone FROM participants WHERE id = ?");
    for (int64_t id : ids) {
        p.reset();
        p.bind(1, id);
        if (p.step())
            out.push_back({p.text(0), p.text(1), p.text(2)});
        else
            out.emplace_back();
    }
    return out;
}

std::optional<ResultsStore::RegistrationCategory> ResultsStore::registrationCategory(int64_t registrationId) {
    Stmt r(db_, "SELECT x.id, x.name, r.disqualified FROM registrations r JOIN categories x ON x.id = r.category_id "
                "WHERE r.id = ?");
    r.with(registrationId);
    if (!r.step())
        return std::nullopt;
    return RegistrationCategory{r.integer(0), r.text(1), r.integer(2) != 0};
}

std::vector<ResultsStore::CardRoute> ResultsStore::card(int64_t eventId, int64_t participantId, int64_t categoryId) {
    std::vector<CardRoute> out;
    Stmt s(db_, R"SQL(
SELECT rt.id, rt.name, h.red, h.green, h.blue, rt.color_name, a.status, rt.points, rt.points_when_flashed, a.logged_at,
       COALESCE(j.name, '')
FROM routes rt
LEFT JOIN hold_colors h ON lower(h.name) = lower(rt.color_name)
LEFT JOIN ascents a ON a.route_id = rt.id AND a.participant_id = ?2
LEFT JOIN judge_codes j ON j.id = a.judge_code_id
WHERE rt.event_id = ?1 AND (a.id IS NOT NULL
       OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id AND rc.category_id = ?3)
       OR NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id))
ORDER BY rt.id)SQL");
    s.bind(1, eventId).bind(2, participantId).bind(3, categoryId);
    while (s.step()) {
        CardRoute r;
        r.id = s.integer(0);
        r.name = s.text(1);
        if (!s.isNull(2))
            r.color = Rgb{s.integer(2), s.integer(3), s.integer(4)};
        r.colorName = s.text(5);
        r.status = s.isNull(6) ? "" : s.text(6);
        r.points = s.integer(7);
        r.flashPoints = s.integer(8);
        r.loggedAt = s.optText(9);
        r.loggedBy = s.text(10);
        out.push_back(std::move(r));
    }
    return out;
}

std::optional<ResultsStore::Place> ResultsStore::place(int64_t registrationId) {
    Stmt r(db_, "SELECT event_id, category_id, disqualified, total_points FROM registrations WHERE id = ?");
    r.with(registrationId);
    if (!r.step())
        return std::nullopt;
    const int64_t points = r.integer(3);
    if (r.integer(2) != 0)
        return Place{points, true, 0};
    // The rank the standings give: one more than those of the category ahead.
    const int64_t ahead = db_.queryInt("SELECT COUNT(*) FROM registrations WHERE event_id = ? AND category_id = ? "
                                       "AND disqualified = 0 AND total_points > ?",
                                       r.integer(0), r.integer(1), points)
                              .value_or(0);
    return Place{points, false, 1 + ahead};
}

bool ResultsStore::disqualify(int64_t registrationId) {
    return db_.run("UPDATE registrations SET disqualified = 1 WHERE id = ? AND disqualified = 0", registrationId) != 0;
}

bool ResultsStore::reinstate(int64_t registrationId) {
    return db_.run("UPDATE registrations SET disqualified = 0 WHERE id = ? AND disqualified <> 0", registrationId) != 0;
}

void ResultsStore::moveToCategory(int64_t registrationId, int64_t categoryId) {
    // Ascents belong to the participant and the route, so they move along.
    db_.run("UPDATE registrations SET category_id = ? WHERE id = ?", categoryId, registrationId);
}

bool ResultsStore::rejectRoute(int64_t participantId, int64_t routeId) {
    if (db_.run("DELETE FROM ascents WHERE participant_id = ? AND route_id = ?", participantId, routeId) == 0)
        return false;
    // Kept, so that the participant's phone cannot log the route again.
    db_.run("INSERT INTO rejections (participant_id, route_id, rejected_at) VALUES (?, ?, ?) "
            "ON CONFLICT (participant_id, route_id) DO UPDATE SET rejected_at = excluded.rejected_at",
            participantId, routeId, localText());
    return true;
}

} // namespace topout::server
