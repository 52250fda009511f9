#pragma once

#include "db.h"
#include "sign_in_throttle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace topout::server {

struct UploadedFile {
    std::string field;       // form field name
    std::string fileName;    // as the client named it; never used for storage
    std::string contentType; // as the client declared it
    std::string content;
};

// One backend call as the transport hands it over.
struct ApiRequest {
    std::vector<std::pair<std::string, std::string>> fields; // text fields in the order received
    std::vector<UploadedFile> files;
    std::string publicBase; // "https://host:port" the client used, for absolute picture URLs
    // The client's IP address: the peer's, or behind a trusted proxy the one
    // the proxy names in X-Forwarded-For (see TrustedProxies).
    std::string clientAddress;
};

struct ApiReply {
    int status = 200;
    std::string body; // a JSON object
};

// The backend operations over one database. Calls may come from many threads
// at once: each runs on a connection of its own, in one transaction. Reads
// see a snapshot and run side by side; writes take SQLite's write lock, so
// they follow one another, each whole or not at all.
class Api {
public:
    // uploadsDir: where pictures were kept as files ("events" for badges and
    // event pictures, "milestones"); they are taken into the database.
    // db is the connection of the account administration below; calls open
    // further connections to the same file as they need them.
    Api(Db& db, std::filesystem::path uploadsDir);
    ~Api();

    ApiReply handle(const std::string& operation, const ApiRequest& request);
    // For a reading call that ends with a small write (a sign-in's token):
    // runs fn in a write transaction of its own, so that the call's slow
    // part does not hold up other writers.
    void writeApart(const std::function<void(Db&)>& fn);
    static bool knows(const std::string& operation);
    // Runs fn in a transaction of a connection of the pool (a write one
    // follows the other writes), committing when fn returns and rolling back
    // when it throws. For callers beside the operations (the climbers' API).
    void inTransaction(bool write, const std::function<void(Db&)>& fn);

    // Account administration (command line and tests). createUser throws
    // std::invalid_argument for an invalid or taken e-mail or a short password.
    int64_t createUser(const std::string& email, const std::string& name, const std::string& password);
    // endSessions: also sign out every session of the account.
    void setPassword(int64_t userId, const std::string& password, bool endSessions = true);
    std::optional<int64_t> findUser(const std::string& email);

    // Stores the built-in badge and milestone pictures that are missing, and
    // takes in the picture files of uploadsDir that are not stored yet (a
    // data dir from before pictures moved into the database).
    void ensureBuiltinPictures();
    // A stored picture (folder "events" or "milestones"), or nothing.
    std::optional<std::string> picture(const std::string& folder, const std::string& name);

    const std::filesystem::path& uploadsDir() const { return uploads_; }
    Db& db() { return db_; }
    std::mutex& mutex() { return mutex_; } // held while using db()

    static constexpr size_t kMaxUploadBytes = 2 * 1024 * 1024;
    static constexpr size_t kMinPasswordLength = 8;

private:
    class Connection;
    class Session;
    void checkpointWhileRunning();
    std::unique_ptr<Db> takeConnection(Db::Access access, bool beyondLimit);
    void returnConnection(std::unique_ptr<Db> db, Db::Access access);
    void forgetConnection(); // one opened connection fewer
    void dropIdleConnections();

    Db& db_;
    std::filesystem::path uploads_;
    std::mutex mutex_;
    // One write transaction at a time, in the order they came: writers of
    // this process queue here, first come first served, rather than in
    // SQLite's busy handler, which polls with growing sleeps and lets a
    // newcomer overtake a writer that has waited long. The database's own
    // lock still guards against other processes.
    class WriteQueue {
    public:
        void lock();
        void unlock();

    private:
        std::mutex mutex_;
        std::condition_variable turn_;
        uint64_t next_ = 0, serving_ = 0;
    };
    WriteQueue writeQueue_;
    std::mutex idleMutex_; // guards the idle connections
    std::vector<std::unique_ptr<Db>> idleReaders_, idleWriters_;
    size_t openConnections_ = 0; // lent out or idle, counted against db.connectionLimit()
    std::condition_variable connectionFreed_;
    // Copies committed writes from the write-ahead log into the database
    // file, off the calls' path (see checkpointWhileRunning).
    std::atomic<bool> wrote_{false};
    std::mutex stopMutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace topout::server
