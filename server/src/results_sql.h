#pragma once

// SQL of the results: ResultsStore runs it; the standings benchmark and the
// tests hold the store's answers to it (kStandingsRecomputed is the
// yardstick). Not for handlers.

namespace topout::server::sql {

// Standings of one category: ?1 event id, ?2 category id. Columns: participant
// id, name, e-mail, phone, total points, in standings order. Totals count every
// route of the event the participant logged: a flash earns the route's flash
// points, a top its points. Disqualified participants are left out (they
// follow the ranked ones, kDisqualifiedStandings). Ties share
// a rank (the caller numbers the rows: one more than the rows with a higher
// total). The database keeps each registration's total up to date (see the
// schema's triggers), so this reads one row per participant.
inline constexpr const char* kStandings = R"SQL(
SELECT p.id, p.name, p.email, p.phone, r.total_points
FROM registrations r
JOIN participants p ON p.id = r.participant_id
WHERE r.event_id = ?1 AND r.category_id = ?2 AND r.disqualified = 0
ORDER BY r.total_points DESC, lower(p.name), p.id
)SQL";

// The disqualified participants of one category, as kStandings writes them
// and in the same order: they close the list, without a rank.
inline constexpr const char* kDisqualifiedStandings = R"SQL(
SELECT p.id, p.name, p.email, p.phone, r.total_points
FROM registrations r
JOIN participants p ON p.id = r.participant_id
WHERE r.event_id = ?1 AND r.category_id = ?2 AND r.disqualified <> 0
ORDER BY r.total_points DESC, lower(p.name), p.id
)SQL";

// The same standings added up from the ascents on every call, ranked by SQL:
// what the standings must always equal (the tests compare both), and the
// yardstick of the standings benchmark. Columns: rank, then as kStandings.
inline constexpr const char* kStandingsRecomputed = R"SQL(
WITH scores AS (
  SELECT a.participant_id,
         SUM(CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END) AS total
  FROM routes rt JOIN ascents a ON a.route_id = rt.id
  WHERE rt.event_id = ?1
  GROUP BY a.participant_id
)
SELECT RANK() OVER (ORDER BY COALESCE(s.total, 0) DESC) AS ranking,
       p.id, p.name, p.email, p.phone, COALESCE(s.total, 0) AS total
FROM registrations r
JOIN participants p ON p.id = r.participant_id
LEFT JOIN scores s ON s.participant_id = r.participant_id
WHERE r.event_id = ?1 AND r.category_id = ?2 AND r.disqualified = 0
ORDER BY total DESC, lower(p.name), p.id
)SQL";

// When each participant of an event reached a milestone: ?1 event id, ?2 rule
// kind (1 points, 2 tops, 3 flashes), ?3 threshold, ?4 one participant id or
// NULL for all. Progress runs over the ascents in the order they were logged;
// the milestone is reached with the ascent that brings it to the threshold.
// Columns: participant id, time reached.
inline constexpr const char* kMilestoneReached = R"SQL(
WITH steps AS (
  SELECT a.participant_id, a.logged_at,
         SUM(CASE CAST(?2 AS BIGINT)
               WHEN 2 THEN 1
               WHEN 3 THEN CASE WHEN a.status = 'flashed' THEN 1 ELSE 0 END
               ELSE CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END
             END) OVER (PARTITION BY a.participant_id ORDER BY a.logged_at, a.id
                        ROWS UNBOUNDED PRECEDING) AS progress
  FROM routes rt
  JOIN ascents a ON a.route_id = rt.id
  JOIN registrations r ON r.participant_id = a.participant_id AND r.event_id = rt.event_id
  WHERE rt.event_id = ?1 AND r.disqualified = 0 AND (CAST(?4 AS BIGINT) IS NULL OR a.participant_id = ?4)
)
SELECT participant_id, MIN(logged_at) AS reached_at
FROM steps WHERE progress >= ?3
GROUP BY participant_id
)SQL";

} // namespace topout::server::sql
