#pragma once

// Pictures served under /app/uploads/<folder>/<name>: the badges and event
// pictures ("events") and the milestones' emblems ("milestones"). They live
// in the database, so that every instance on one database serves the same
// ones and a backup of the database holds them.

#include "db.h"

#include <optional>
#include <string>

namespace topout::server {

class PictureStore {
public:
    explicit PictureStore(Db& db) : db_(db) {}

    std::optional<std::string> content(const std::string& folder, const std::string& name);
    bool has(const std::string& folder, const std::string& name);
    // Keeps a picture already stored under the name.
    void addIfMissing(const std::string& folder, const std::string& name, const std::string& content);

private:
    Db& db_;
};

} // namespace topout::server
