/*
 * Fills the database with a demo account and a gym world around it: two gyms, a running event with
 * routes, participants and ascents, and an unpublished draft event. If the account exists, only
 * its password is set and no data is touched. Otherwise the rows are inserted from parent to child
 * under the Api's mutex in a single transaction, each new id being read right after its insert and
 * passed on to the rows that refer to it. Random choices come from one generator with a fixed
 * seed, while dates are relative to the current local time.
 */
#include "seed.h"

#include "api.h"
#include "crypto.h"
#include "images.h"
#include "tls_material.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace topout::server {
namespace {

// Deterministic pseudo-random numbers, so every demo database looks alike.
struct Lcg {
    // Each draw advances this one state, so adding, removing or reordering a draw changes all the
    // demo values that come after it.
    uint64_t state;
    uint32_t next() {
        // The unsigned product wraps modulo 2^64, which is well defined and part of the method.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so only the top 31 bits are
        // used.
        return static_cast<uint32_t>(state >> 33);
    }
    // Gives 0 to n - 1. n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Women's and men's first names, so that the "Women" category holds women
// and "Men" men; family names that are the same for both.
const std::array<const char*, 15> kWomensNames = {"Ana", "Ioana", "Elena", "Maria", "Sofia", "Irina", "Clara", "Bianca",
                                                  "Eva", "Lena",  "Nora",  "Alina", "Daria", "Oana",  "Raluca"};
// The participants come out as 30 women and 30 men, so each of the 15 names in either list is used
// twice.
const std::array<const char*, 15> kMensNames = {"Mihai", "Andrei", "Radu",   "Vlad", "Tudor", "Paul",  "Dan", "Luca",
                                                "Matei", "Victor", "Sergiu", "Ilie", "Emil",  "Petru", "Toma"};
const std::array<const char*, 20> kLastNames = {"Popescu", "Ionescu", "Muller", "Novak",  "Horvat", "Kovac", "Rossi",
                                                "Dumitru", "Marin",   "Stan",   "Berger", "Szabo",  "Lupu",  "Petrovic",
                                                "Varga",   "Ilies",   "Costa",  "Nagy",   "Weber",  "Toth"};

struct Color {
    const char* name;
    int points;
};
// The order matters: the first three are the colours youth may climb, and the code below tests for
// them with index % 6 < 3.
const std::array<Color, 6> kColors = {Color{"Yellow", 100}, {"Green", 200}, {"Blue", 300},
                                      {"Red", 400},         {"Black", 500}, {"White", 600}};

// The offsets are SQLite date modifiers such as "-2 hours", applied to the local time at the
// insert. Returns the new event's id, which its categories, routes and milestones need.
int64_t addEvent(Db& db, int64_t gymId, const std::string& name, const char* startOffset, const char* endOffset,
                 int published, const std::string& badge, const std::string& description) {
    db.run("INSERT INTO events (gym_id, name, description, terms_and_conditions, url, start_date, end_date, "
           "scoring_type, requires_checkin, published, badge) VALUES (?, ?, ?, ?, ?, "
           "strftime('%Y-%m-%d %H:%M', 'now', 'localtime', ?), strftime('%Y-%m-%d %H:%M', 'now', 'localtime', ?), "
           "'points', 1, ?, ?)",
           gymId, name, description,
           "Participants climb at their own risk and follow the instructions of the route setters.",
           "https://topout.test/events", startOffset, endOffset, published, badge);
    return db.lastInsertId();
}

} // namespace

DemoAccount seedDemo(Api& api, std::optional<std::string> password) {
    // value_or evaluates its argument first, so a password is generated even when one was passed
    // in, and then dropped. The result carries the plain password because main prints it.
    DemoAccount out{kDemoEmail, password.value_or(crypto::generatePassword()), false};
    if (auto existing = api.findUser(kDemoEmail)) {
        // A new password for this run; the application's stored sign-in stays valid.
        api.setPassword(*existing, out.password, /*endSessions=*/false);
        return out;
    }
    const int64_t user = api.createUser(kDemoEmail, "Demo Gym Admin", out.password);
    out.created = true;

    Db& db = api.db();
    // Held until the function returns. The ids below come from lastInsertId, so no other insert
    // may slip in on this connection between an insert and the reading of its id.
    std::lock_guard lock(api.mutex());
    Transaction tx(db);

    // Two badges of our own for the demo account.
    std::array<std::string, 2> badges = {"demo_spring_cup.png", "demo_summer_open.png"};
    // The pictures are files and not part of the transaction. Their names are the ones stored in
    // the badges table and in the events.
    tls::writeFile(api.uploadsDir() / "events" / badges[0], images::makeEmblemPng(256, 0x2EA043));
    tls::writeFile(api.uploadsDir() / "events" / badges[1], images::makeEmblemPng(256, 0xF58220));
    for (const auto& b : badges)
        db.run("INSERT OR IGNORE INTO badges (user_id, file_name) VALUES (?, ?)", user, b);

    db.run("INSERT INTO gyms (user_id, name, address, city, country, latitude, longitude) VALUES "
           "(?, 'Crux Climbing Hall', 'Strada Fabricii 12', 'Cluj-Napoca', 'Romania', 46.7712, 23.6236)",
           user);
    // Must be read before the second gym is inserted, or both events would belong to Boulder Loft.
    const int64_t gym = db.lastInsertId();
    db.run("INSERT INTO gyms (user_id, name, address, city, country, latitude, longitude) VALUES "
           "(?, 'Boulder Loft', 'Calea Victoriei 48', 'Bucharest', 'Romania', 44.4268, 26.1025)",
           user);

    // The running event: started two hours ago, ends in six.
    const int64_t event = addEvent(db, gym, "Spring Bouldering Cup", "-2 hours", "+6 hours", 1, badges[0],
                                   "A friendly bouldering competition for all levels.\nForty boulders, three "
                                   "categories, finals at six.");
    // Kept in the order Women, Men, Youth; the participants below pick their category by this
    // index.
    std::array<int64_t, 3> categories{};
    const std::array<std::array<const char*, 4>, 3> categoryRows = {{{"Women", "Open category for women", "60", "40"},
                                                                     {"Men", "Open category for men", "60", "40"},
                                                                     {"Youth", "Climbers under 16", "30", "25"}}};
    for (size_t i = 0; i < 3; ++i) {
        db.run("INSERT INTO categories (event_id, name, description, fee, seats) VALUES (?, ?, ?, ?, ?)", event,
               categoryRows[i][0], categoryRows[i][1], categoryRows[i][2], categoryRows[i][3]);
        categories[i] = db.lastInsertId();
    }
    std::array<int64_t, 40> routes{};
    std::array<int, 40> routePoints{};
    for (int i = 0; i < 40; ++i) {
        // The colours repeat every six boulders: Boulder 1 and Boulder 7 are both Yellow.
        const Color& color = kColors[static_cast<size_t>(i % 6)];
        routePoints[i] = color.points;
        // A flash earns a fifth more: Yellow gives 100 or 120 points, White 600 or 720.
        db.run("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) VALUES (?, ?, ?, ?, ?)",
               event, "Boulder " + std::to_string(i + 1), color.name, color.points, color.points + color.points / 5);
        routes[i] = db.lastInsertId();
        // Women and men climb every boulder; youth the three easier colours.
        int position = 0;
        // Positions start at 0 for each boulder. Youth comes last, so skipping it leaves no gap:
        // Boulder 1 gets 0, 1 and 2, while Boulder 4 (Red) gets only 0 and 1.
        for (size_t k = 0; k < 3; ++k) {
            if (k == 2 && i % 6 >= 3)
                continue;
            db.run("INSERT INTO route_categories (route_id, category_id, position) VALUES (?, ?, ?)", routes[i],
                   categories[k], position++);
        }
    }
    // ?1 is bound once and used in all four rows.
    db.run("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) VALUES "
           "(?1, 1, 'First thousand', 1000), (?1, 2, 'Five tops', 5), (?1, 3, 'Three flashes', 3), "
           "(?1, 1, 'Five thousand club', 5000)",
           event);

    Lcg rng{20240601};
    // The counters run on across categories, so the girls in "Youth" continue the list of the
    // women in "Women" instead of starting it again.
    size_t women = 0, men = 0;
    for (int i = 0; i < 60; ++i) {
        // Women in "Women", men in "Men", girls and boys in turn in "Youth".
        const size_t category = static_cast<size_t>(i % 3);
        // For youth, i / 3 counts the rounds: i = 2 gives 0, a girl, and i = 5 gives 1, a boy.
        const bool woman = category == 0 || (category == 2 && (i / 3) % 2 == 0);
        const std::string first =
            woman ? kWomensNames[women++ % kWomensNames.size()] : kMensNames[men++ % kMensNames.size()];
        // 7 and 20 share no factor, so the step visits all 20 family names before one repeats.
        const std::string last = kLastNames[static_cast<size_t>((i * 7) % 20)];
        std::string mail = first + "." + last + std::to_string(i + 1) + "@example.com";
        for (auto& ch : mail)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The drawn part of the phone number runs from 10000000 to 99999998, so it has eight
        // digits each time.
        db.run("INSERT INTO participants (name, email, phone) VALUES (?, ?, ?)", first + " " + last, mail,
               "+40 7" + std::to_string(10000000 + rng.below(89999999)));
        const int64_t participant = db.lastInsertId();
        // Registration lies three hours back, an hour before the event started, and everyone is
        // checked in.
        db.run("INSERT INTO registrations (event_id, participant_id, category_id, checked_in, registered_at) "
               "VALUES (?, ?, ?, 1, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-3 hours'))",
               event, participant, categories[category]);
        // Between 3 and 24 ascents within the two hours the event has run.
        const int count = 3 + rng.below(22);
        std::array<bool, 40> done{};
        for (int k = 0; k < count; ++k) {
            int r = rng.below(40);
            // Subtracting 3 stays within the same group of six and can't go below 0: r = 10
            // (Black) becomes 7 (Green), and the highest, 39, becomes 36.
            if (category == 2 && r % 6 >= 3)
                r -= 3; // youth stay on their colours
            // A boulder drawn twice is skipped and not drawn again, so nobody has two ascents of
            // one route, and a participant can end up with fewer ascents than count.
            if (done[static_cast<size_t>(r)])
                continue;
            done[static_cast<size_t>(r)] = true;
            // Three of the ten possible values count, so about 30 percent of the ascents are
            // flashes.
            const bool flashed = rng.below(10) < 3;
            // Gives 5 to 119 minutes, which keeps each ascent after the start two hours ago and
            // before now.
            const int minutesAgo = 5 + rng.below(115);
            db.run("INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES "
                   "(?, ?, ?, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', ?))",
                   participant, routes[static_cast<size_t>(r)], flashed ? "flashed" : "completed",
                   "-" + std::to_string(minutesAgo) + " minutes");
        }
    }
    // One participant broke the rules.
    db.run("UPDATE registrations SET disqualified = 1 WHERE event_id = ? AND participant_id = "
           "(SELECT MAX(participant_id) FROM registrations WHERE event_id = ?)",
           event, event);

    // The draft event, a month ahead.
    const int64_t draft = addEvent(db, gym, "Summer Lead Open", "+720 hours", "+728 hours", 0, badges[1],
                                   "Lead climbing on the big wall. Registration opens soon.");
    db.run("INSERT INTO categories (event_id, name, description, fee, seats) VALUES "
           "(?1, 'Open', 'Everyone over 16', '80', '60'), (?1, 'Youth', 'Climbers under 16', '40', '20')",
           draft);
    // i also indexes kColors, so the count can't go beyond its six entries. Points rise from 100
    // for Lead 1 to 600 for Lead 6, with the same extra fifth for a flash.
    for (int i = 0; i < 6; ++i)
        db.run("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) VALUES (?, ?, ?, ?, ?)",
               draft, "Lead " + std::to_string(i + 1), kColors[static_cast<size_t>(i)].name, 100 * (i + 1),
               120 * (i + 1));
    db.run("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) VALUES (?, 2, 'Three tops', 3)",
           draft);
    // Everything inserted since the transaction began takes effect together here, so it must stay
    // after the last insert.
    tx.commit();
    return out;
}

} // namespace topout::server
