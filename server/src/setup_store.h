#pragma once

// The event's setup as the database keeps it: hold colours, routes and the
// categories they are open to, categories, milestones and their rules.

#include "db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace topout::server {

class SetupStore {
public:
    explicit SetupStore(Db& db) : db_(db) {}

    struct HoldColor {
        std::string name;
        int red = 0, green = 0, blue = 0;
        int64_t order = 0;
    };
    struct RouteCategory {
        int64_t id = 0;
        std::string name;
    };
    struct Route {
        int64_t id = 0, eventId = 0;
        std::string name, colorName;
        std::optional<std::string> difficulty, vScale, fontScale, picture;
        int64_t points = 0, flashPoints = 0;
        std::vector<RouteCategory> categories; // in the order the route lists them
        int64_t loggedBy = 0, flashedBy = 0;   // participants who logged it, and flashed it
        bool judged = false;                   // a judge logs it, not the climbers
    };
    // A route as saved: the four optional texts keep what is stored when not
    // given; categories replace the route's list, in this order.
    struct RouteEdit {
        std::string name, colorName;
        int64_t points = 0, flashPoints = 0;
        std::optional<std::string> difficulty, vScale, fontScale, picture;
        std::vector<int64_t> categories;
        std::optional<bool> judged; // none: keeps what is stored
    };
    struct Category {
        int64_t id = 0, eventId = 0;
        std::string name, description, fee, seats;
    };
    struct MilestoneType {
        int64_t id = 0;
        std::string strId, name;
    };
    struct Milestone {
        int64_t id = 0, eventId = 0;
        std::optional<int64_t> typeId;
        std::string name;
        int64_t parameter = 0;
    };

    // ---- hold colours: names compare whatever their case
    std::vector<HoldColor> holdColors();                               // in their order
    std::optional<std::string> holdColorName(const std::string& name); // the name as the list writes it
    std::optional<std::string> firstHoldColorName();

    // ---- routes
    std::optional<Route> route(int64_t routeId);
    // The event's routes by id; with a colour, only the routes of that colour.
    std::vector<Route> routes(int64_t eventId, const std::optional<std::string>& colorName = std::nullopt);
    int64_t routeCount(int64_t eventId);
    int64_t addRoute(int64_t eventId, const std::string& name, const std::string& colorName); // its id
    void saveRoute(int64_t routeId, const RouteEdit& edit);
    bool routeLogged(int64_t routeId); // a participant logged it
    void deleteRoute(int64_t routeId);
    // Sets the points of every route of the event in colour colorName (as stored).
    void setColorPoints(int64_t eventId, const std::string& colorName, int64_t points, int64_t flashPoints);

    // ---- categories
    std::optional<Category> category(int64_t categoryId);
    std::vector<Category> categories(int64_t eventId); // by id
    int64_t categoryCount(int64_t eventId);
    int64_t addCategory(int64_t eventId); // its id
    void saveCategory(int64_t categoryId, const std::string& name, const std::string& description,
                      const std::string& fee, const std::string& seats);
    bool categoryHasRoutes(int64_t categoryId);
    bool categoryHasRegistrations(int64_t categoryId);
    void deleteCategory(int64_t categoryId);

    // ---- milestones
    std::vector<MilestoneType> milestoneTypes(); // by id
    bool milestoneTypeExists(int64_t typeId);
    std::optional<Milestone> milestone(int64_t milestoneId);
    std::vector<Milestone> milestones(int64_t eventId); // by id
    int64_t milestoneCount(int64_t eventId);
    int64_t addMilestone(int64_t eventId); // its id
    void saveMilestone(int64_t milestoneId, int64_t typeId, const std::string& name, int64_t parameter);
    void deleteMilestone(int64_t milestoneId);

private:
    void fillRoute(Route& r); // its categories and who logged it

    Db& db_;
};

} // namespace topout::server
