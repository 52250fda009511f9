#pragma once

#include <optional>
#include <string>

namespace topout::server {

class Api;

struct DemoAccount {
    std::string email;
    std::string password;
    bool created = false; // false: the account existed and only its password was set
};

inline constexpr const char* kDemoEmail = "demo@topout.test";

// Creates the demo account with two gyms, a running event (3 categories, 6 hold
// colours, 40 routes, 4 milestones, 60 participants with ascents) and a draft
// event. When the account exists already, only its password is set (all its
// sessions end). The password is the one given, else a generated one.
DemoAccount seedDemo(Api& api, std::optional<std::string> password);

} // namespace topout::server
