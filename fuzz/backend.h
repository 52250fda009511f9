#pragma once

// A throwaway topout-server in this process for the server fuzz targets: a
// database and uploads in a fresh folder (under $TOPOUT_FUZZ_TMPDIR, else in
// memory where /dev/shm exists),
// seeded once with the demo account and a second account, and put back as
// seeded every few hundred calls so that tables stay small and calls fast.
//
// Fixed sign-ins, so that inputs can carry a valid token:
//   user_id 1, token "fuzz-token"  -- the demo account (gyms 1-2, events 1-2,
//       categories 1-3, routes 1-40, milestones 1-4, participants 1-60)
//   user_id 2, token "other-token" -- another account with gym 3 and event 3
// and for the climbers' API (ParticipantApi), the session cookie
//   "climber-token" -- a climber registered and checked in in event 1,
//       category 1
// and for the judges' API, "Authorization: Bearer judge-code" -- a judge
// code of event 1, whose routes 1 and 2 are judged

#include "api.h"
#include "http_server.h"
#include "participant_api.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzz {

inline constexpr const char* kToken = "fuzz-token";
inline constexpr const char* kOtherToken = "other-token";
inline constexpr const char* kClimberToken = "climber-token";
inline constexpr const char* kJudgeCode = "judge-code";

// Every operation of the backend.
const std::vector<std::string>& operations();

class Backend {
public:
    // withHttp: also the HTTPS front (its TLS material is made once).
    static Backend& instance(bool withHttp);

    topout::server::Api& api() { return *api_; }
    topout::server::ParticipantApi& web() { return *web_; }
    int64_t climberParticipant() const { return climberParticipant_; }
    topout::server::HttpServer& http() { return *http_; }
    // Counts a call; every so often puts the database back as seeded.
    void called();

private:
    explicit Backend(bool withHttp);
    void open();
    void close();

    bool withHttp_;
    std::string dir_, database_, pristine_, cert_, key_;
    std::unique_ptr<topout::server::Db> db_;
    std::unique_ptr<topout::server::Api> api_;
    std::unique_ptr<topout::server::ParticipantApi> web_;
    int64_t climberParticipant_ = 0;
    std::unique_ptr<topout::server::HttpServer> http_;
    int calls_ = 0;
};

} // namespace fuzz
