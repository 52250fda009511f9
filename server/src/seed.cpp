#include "seed.h"

#include "api.h"
#include "crypto.h"
#include "event_store.h"
#include "images.h"
#include "picture_store.h"
#include "tls_material.h"

#include <array>
#include <cctype>
#include <chrono>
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

// The local time `by` from now as the wall clock reads it, to the minute.
std::string eventTime(const std::string& localNow, std::chrono::seconds by) {
    return shiftedTimeText(localNow, by).substr(0, 16);
}

int64_t addEvent(EventStore& events, int64_t gymId, const std::string& name, const std::string& start,
                 const std::string& end, bool published, const std::string& badge, const std::string& description) {
    EventSettings event;
    event.gymId = gymId;
    event.name = name;
    event.description = description;
    event.termsAndConditions = "Participants climb at their own risk and follow the instructions of the route setters.";
    event.url = "https://topout.test/events";
    event.startDate = start;
    event.endDate = end;
    event.scoringType = "points";
    event.requiresCheckin = true;
    event.badge = badge;
    return events.addEvent(event, published);
}

} // namespace

DemoAccount seedDemo(Api& api, std::optional<std::string> password) {
    DemoAccount out{kDemoEmail, password.value_or(crypto::generatePassword()), false};
    if (auto existing = api.findUser(kDemoEmail)) {
        // A new password for this run; the application's stored sign-in stays valid.
        api.setPassword(*existing, out.password, /*endSessions=*/false);
        return out;
    }
    const int64_t user = api.createUser(kDemoEmail, "Demo Gym Admin", out.password);
    out.created = true;

    Db& db = api.db();
    std::lock_guard lock(api.mutex());
    Transaction tx(db);
    EventStore events(db);
    DemoStore demo(db);
    const std::string localNow = localText();
    using std::chrono::hours, std::chrono::minutes;

    // Two badges of our own for the demo account.
    std::array<std::string, 2> badges = {"demo_spring_cup.png", "demo_summer_open.png"};
    PictureStore pictures(db);
    pictures.addIfMissing("events", badges[0], images::makeEmblemPng(256, 0x2EA043));
    pictures.addIfMissing("events", badges[1], images::makeEmblemPng(256, 0xF58220));
    for (const auto& b : badges)
        demo.addBadgeUnlessKnown(user, b);

    const int64_t gym = events.addGym(
        user, GymDetails{"Crux Climbing Hall", "Strada Fabricii 12", "Cluj-Napoca", "Romania", 46.7712, 23.6236});
    events.addGym(user, GymDetails{"Boulder Loft", "Calea Victoriei 48", "Bucharest", "Romania", 44.4268, 26.1025});

    // The running event: started two hours ago, ends in six.
    const int64_t event = addEvent(events, gym, "Spring Bouldering Cup", eventTime(localNow, -hours(2)),
                                   eventTime(localNow, hours(6)), true, badges[0],
                                   "A friendly bouldering competition for all levels.\nForty boulders, three "
                                   "categories, finals at six.");
    std::array<int64_t, 3> categories{};
    const std::array<std::array<const char*, 4>, 3> categoryRows = {{{"Women", "Open category for women", "60", "40"},
                                                                     {"Men", "Open category for men", "60", "40"},
                                                                     {"Youth", "Climbers under 16", "30", "25"}}};
    for (size_t i = 0; i < 3; ++i)
        categories[i] =
            demo.addCategory(event, categoryRows[i][0], categoryRows[i][1], categoryRows[i][2], categoryRows[i][3]);
    std::array<int64_t, 40> routes{};
    for (int i = 0; i < 40; ++i) {
        const Color& color = kColors[static_cast<size_t>(i % 6)];
        routes[i] = demo.addRoute(event, "Boulder " + std::to_string(i + 1), color.name, color.points,
                                  color.points + color.points / 5);
        // Women and men climb every boulder; youth the three easier colours.
        int position = 0;
        for (size_t k = 0; k < 3; ++k) {
            if (k == 2 && i % 6 >= 3)
                continue;
            demo.addRouteCategory(routes[i], categories[k], position++);
        }
    }
    demo.addMilestone(event, 1, "First thousand", 1000);
    demo.addMilestone(event, 2, "Five tops", 5);
    demo.addMilestone(event, 3, "Three flashes", 3);
    demo.addMilestone(event, 1, "Five thousand club", 5000);

    Lcg rng{20240601};
    size_t women = 0, men = 0;
    const std::string registeredAt = shiftedTimeText(localNow, -hours(3));
    for (int i = 0; i < 60; ++i) {
        // Women in "Women", men in "Men", girls and boys in turn in "Youth".
        const size_t category = static_cast<size_t>(i % 3);
        const bool woman = category == 0 || (category == 2 && (i / 3) % 2 == 0);
        const std::string first =
            woman ? kWomensNames[women++ % kWomensNames.size()] : kMensNames[men++ % kMensNames.size()];
        const std::string last = kLastNames[static_cast<size_t>((i * 7) % 20)];
        std::string mail = first + "." + last + std::to_string(i + 1) + "@example.com";
        for (auto& ch : mail)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const int64_t participant =
            demo.addParticipant(first + " " + last, mail, "+40 7" + std::to_string(10000000 + rng.below(89999999)));
        demo.addCheckedInRegistration(event, participant, categories[category], registeredAt);
        // Between 3 and 24 ascents within the two hours the event has run.
        const int count = 3 + rng.below(22);
        std::array<bool, 40> done{};
        for (int k = 0; k < count; ++k) {
            int r = rng.below(40);
            if (category == 2 && r % 6 >= 3)
                r -= 3; // youth stay on their colours
            if (done[static_cast<size_t>(r)])
                continue;
            done[static_cast<size_t>(r)] = true;
            const bool flashed = rng.below(10) < 3;
            const int minutesAgo = 5 + rng.below(115);
            demo.addAscent(participant, routes[static_cast<size_t>(r)], flashed,
                           shiftedTimeText(localNow, -minutes(minutesAgo)));
        }
    }
    // One participant broke the rules.
    demo.disqualifyLastRegistered(event);

    // The draft event, a month ahead.
    const int64_t draft =
        addEvent(events, gym, "Summer Lead Open", eventTime(localNow, hours(720)), eventTime(localNow, hours(728)),
                 false, badges[1], "Lead climbing on the big wall. Registration opens soon.");
    demo.addCategory(draft, "Open", "Everyone over 16", "80", "60");
    demo.addCategory(draft, "Youth", "Climbers under 16", "40", "20");
    for (int i = 0; i < 6; ++i)
        demo.addRoute(draft, "Lead " + std::to_string(i + 1), kColors[static_cast<size_t>(i)].name, 100 * (i + 1),
                      120 * (i + 1));
    demo.addMilestone(draft, 2, "Three tops", 3);
    tx.commit();
    return out;
}

} // namespace topout::server
