#include "backend.h"

#include "climber_store.h"
#include "crypto.h"
#include "db.h"
#include "judge_store.h"
#include "seed.h"
#include "sqlite_db.h"
#include "tls_material.h"

#include <openssl/evp.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Passwords are hashed with scrypt at 32 MiB, a tenth of a second a time:
// the sign-ins and password changes of a fuzz run would take hours. This
// stand-in runs OpenSSL's own scrypt at the smallest cost instead, for the
// hashes stored and the hashes checked alike, so the code around it runs as
// it does in the server.
extern "C" int EVP_PBE_scrypt(const char* pass, size_t passlen, const unsigned char* salt, size_t saltlen, uint64_t,
                              uint64_t, uint64_t, uint64_t maxmem, unsigned char* key, size_t keylen) {
    using Scrypt = int (*)(const char*, size_t, const unsigned char*, size_t, uint64_t, uint64_t, uint64_t, uint64_t,
                           unsigned char*, size_t);
    // RTLD_NEXT looks past this object to the next definition in load order; a plain lookup could
    // find this function again and recurse without end. The static keeps it to one lookup per
    // process.
    static const auto real = reinterpret_cast<Scrypt>(dlsym(RTLD_NEXT, "EVP_PBE_scrypt"));
    if (!real)
        std::abort();
    // 16, 1, 1 are scrypt's N, r and p, about 2 KiB of memory (128 * N * r). The cost is part of
    // the result, so a hash made at the server's cost would not match one computed here.
    return real(pass, passlen, salt, saltlen, 16, 1, 1, maxmem, key, keylen);
}

namespace fuzz {

namespace fs = std::filesystem;
using namespace topout::server;

namespace {
constexpr int kCallsPerReset = 500;

void signIn(Db& db, const char* token, int64_t userId) {
    db.run("INSERT INTO auth_tokens (token_hash, user_id, expires_at) "
           "VALUES (?, ?, ?)",
           crypto::sha256Hex(token), userId, utcText(std::chrono::system_clock::now() + std::chrono::days(30)));
}

// A request signed by the second account. The literal user_id "2" must be the id createUser gives
// that account, so the demo seed has to leave exactly that id next.
ApiRequest form(std::vector<std::pair<std::string, std::string>> fields) {
    ApiRequest request;
    request.fields = {{"token", kOtherToken}, {"user_id", "2"}};
    for (auto& field : fields)
        request.fields.push_back(std::move(field));
    request.publicBase = "https://127.0.0.1:8443";
    return request;
}
} // namespace

const std::vector<std::string>& operations() {
    static const std::vector<std::string> all = {"email_login",
                                                 "check_user_auth_token",
                                                 "change_password",
                                                 "my_gyms",
                                                 "gym_events",
                                                 "get_gym",
                                                 "save_gym",
                                                 "add_new_gym",
                                                 "delete_gym",
                                                 "create_new_event",
                                                 "duplicate_last_event",
                                                 "get_event_summary",
                                                 "publish_event",
                                                 "recalculate_event",
                                                 "delete_event",
                                                 "get_event_full",
                                                 "save_event",
                                                 "get_scoring_types",
                                                 "get_gym_event_badges",
                                                 "upload_event_image",
                                                 "get_colors",
                                                 "get_routes",
                                                 "add_route",
                                                 "save_route",
                                                 "delete_route",
                                                 "update_route_points_for_color",
                                                 "get_categories",
                                                 "add_category",
                                                 "save_category",
                                                 "delete_category",
                                                 "get_milestone_types",
                                                 "get_milestones",
                                                 "add_milestone",
                                                 "save_milestone",
                                                 "delete_milestone",
                                                 "standings",
                                                 "milestone_standings",
                                                 "participant_details",
                                                 "disqualify_participant",
                                                 "reinstate_participant",
                                                 "update_participant_category",
                                                 "reject_route",
                                                 "register_participant",
                                                 "log_route",
                                                 "set_results_visibility",
                                                 "create_judge_code",
                                                 "get_judge_codes",
                                                 "revoke_judge_code",
                                                 "get_event_changes"};
    return all;
}

// Only the first call's withHttp counts; later calls get the same object whatever they pass.
Backend& Backend::instance(bool withHttp) {
    static Backend backend(withHttp);
    return backend;
}

Backend::Backend(bool withHttp) : withHttp_(withHttp) {
    for (const auto& operation : operations())
        if (!Api::knows(operation))
            throw std::logic_error("the backend has no operation " + operation);
    // scripts/fuzz names a folder of its own, which it removes also after a
    // crash, when this process leaves its folder behind.
    const char* given = std::getenv("TOPOUT_FUZZ_TMPDIR");
    const fs::path base = given                    ? fs::path(given)
                          : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                                   : fs::temp_directory_path();
    std::string pattern = (base / "topout-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    static std::string folder;
    folder = dir_;
    std::atexit([] { fs::remove_all(folder); });
    database_ = dir_ + "/topout.sqlite3";
    pristine_ = dir_ + "/seeded.sqlite3";
    {
        SqliteDb db(database_);
        Api api(db, fs::path(dir_) / "uploads");
        api.ensureBuiltinPictures();
        seedDemo(api, std::string("demo password"));
        const int64_t other = api.createUser("other@topout.test", "Other", "other password");
        signIn(db, kToken, 1);
        signIn(db, kOtherToken, other);
        api.handle("add_new_gym",
                   form({{"name", "Other gym"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}}));
        api.handle("create_new_event", form({{"gym_id", "3"}}));
        // Every call of the other account's setup must have landed.
        if (db.queryInt("SELECT COUNT(*) FROM events WHERE gym_id = 3").value_or(0) != 1)
            throw std::runtime_error("seeding the second account failed");
        // A climber of the web app, in the demo's first event.
        Transaction tx(db);
        ClimberStore climbers(db);
        const Climber climber =
            climbers.create("Fuzz Climber", "climber@topout.test", crypto::hashPassword("climber password"));
        climbers.addSession(crypto::sha256Hex(kClimberToken), climber.id,
                            std::chrono::system_clock::now() + std::chrono::days(30));
        climbers.addRegistration(1, climber.participantId, 1, true);
        db.run("UPDATE routes SET judged = 1 WHERE event_id = 1 AND id IN (1, 2)");
        JudgeStore(db).add(1, "Fuzz Judge", crypto::sha256Hex(kJudgeCode));
        tx.commit();
    }
    // The last connection closed has folded the write-ahead log in.
    fs::copy_file(database_, pristine_, fs::copy_options::overwrite_existing);
    if (withHttp_) {
        const auto material = topout::tls::loadOrCreate(fs::path(dir_) / "tls");
        cert_ = (fs::path(dir_) / "tls" / topout::tls::kCertFileName).string();
        key_ = (fs::path(dir_) / "tls" / topout::tls::kKeyFileName).string();
    }
    open();
}

void Backend::open() {
    db_ = std::make_unique<SqliteDb>(database_);
    api_ = std::make_unique<Api>(*db_, fs::path(dir_) / "uploads");
    web_ = std::make_unique<ParticipantApi>(*api_);
    climberParticipant_ =
        db_->queryInt("SELECT participant_id FROM climbers WHERE email = 'climber@topout.test'").value_or(0);
    if (withHttp_)
        http_ = std::make_unique<HttpServer>(*api_, cert_, key_);
}

void Backend::close() {
    http_.reset();
    web_.reset();
    api_.reset();
    db_.reset();
}

void Backend::called() {
    if (++calls_ < kCallsPerReset)
        return;
    calls_ = 0;
    close();
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(database_ + suffix);
    // Pictures uploaded since go with it: they live in the database.
    fs::copy_file(pristine_, database_, fs::copy_options::overwrite_existing);
    open();
}

} // namespace fuzz
