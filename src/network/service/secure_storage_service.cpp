/*
 * Keeps text values in the operating system's store through QtKeychain and falls back to process
 * memory when there is no store to reach. Each operation of the keychain class takes the same
 * path: use fallback_ if it is set, otherwise run one job and hand its error to noteOutcome. The
 * operation then finishes, switches to memory and repeats itself there, or throws AppError.
 * Nothing here clears fallback_, so an object that has switched stays in memory.
 */
#include "network/service/secure_storage_service.h"

#include "network/network_errors.h"

#include <QCoroSignal>
#include <QDebug>
#include <qt6keychain/keychain.h>

namespace {
std::shared_ptr<SecureStorageService>& slot() {
    static std::shared_ptr<SecureStorageService> storage;
    return storage;
}

// Uses deleteLater because a waiting coroutine can resume inside the job's own finished signal; a
// plain delete there would destroy the sender while it is still emitting.
struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};
template <class J> using JobPtr = std::unique_ptr<J, JobDeleter>;

// Auto-deletion is turned off because callers read error(), errorString() and textData() after the
// wait; JobPtr owns the job instead.
template <class J> QCoro::Task<> run(J* job) {
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}
} // namespace

// Builds the keychain store on first use. The reference from slot() makes the assignment reach the
// shared static rather than a copy.
std::shared_ptr<SecureStorageService> SecureStorageService::instance() {
    auto& storage = slot();
    if (!storage)
        storage = std::make_shared<KeychainSecureStorage>();
    return storage;
}

// Holders of the previous pointer keep using the old object. After a null, the next instance()
// builds a new keychain store.
void SecureStorageService::setInstance(std::shared_ptr<SecureStorageService> storage) {
    slot() = std::move(storage);
}

QCoro::Task<std::optional<QString>> MemorySecureStorage::getValue(QString key) {
    const auto found = values.constFind(key);
    // A key saved with an empty text still gives a filled optional; only an absent key gives
    // nullopt.
    co_return found == values.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<> MemorySecureStorage::save(QString key, QString value) {
    values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStorage::deleteValue(QString key) {
    values.remove(key);
    co_return;
}

KeychainSecureStorage::KeychainSecureStorage(QString serviceName) : serviceName_(std::move(serviceName)) {}

// EntryNotFound counts as an answer, since the store had to be reached to say so. For example,
// OtherError on the very first call returns true, but after one EntryNotFound the same error
// returns false and the caller throws.
bool KeychainSecureStorage::noteOutcome(int error) {
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
        answered_ = true;
        return false;
    }
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
        return true;
    // QtKeychain reports a missing D-Bus session or Secret Service as
    // OtherError; only before the store has ever answered does that mean
    // there is no store. Later, any error fails just the call that met it:
    // switching to memory then would let a sign-out forget the user in
    // memory while the store still holds it for the next start.
    return error == QKeychain::OtherError && !answered_;
}

// The static is shared by all keychain objects that fall back, whatever their serviceName_, so
// they see each other's values.
void KeychainSecureStorage::switchToMemory(const QString& reason) {
    // One memory store and one warning for the whole process.
    static std::shared_ptr<MemorySecureStorage> processMemory;
    if (!processMemory) {
        qWarning().noquote() << "The protected store cannot be reached (" + reason +
                                    "); sign-ins are kept only until the application closes.";
        processMemory = std::make_shared<MemorySecureStorage>();
    }
    fallback_ = processMemory;
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::getValue(QString key) {
    // Keeps this object alive while the coroutine is suspended, even if setInstance drops the last
    // other reference. The object must therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    if (fallback_)
        co_return co_await fallback_->getValue(key);
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(serviceName_));
    job->setKey(key);
    co_await run(job.get());
    const bool missing = noteOutcome(job->error());
    if (job->error() == QKeychain::NoError)
        co_return job->textData();
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (missing) {
        switchToMemory(job->errorString());
        co_return co_await fallback_->getValue(key);
    }
    throw AppError(QStringLiteral("Reading \"%1\" from the protected store failed: %2").arg(key, job->errorString()));
}

QCoro::Task<> KeychainSecureStorage::save(QString key, QString value) {
    auto self = shared_from_this();
    if (fallback_) {
        co_await fallback_->save(key, value);
        co_return;
    }
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(serviceName_));
    job->setKey(key);
    job->setTextData(value);
    co_await run(job.get());
    const bool missing = noteOutcome(job->error());
    if (job->error() == QKeychain::NoError)
        co_return;
    if (missing) {
        switchToMemory(job->errorString());
        // Repeats the failed write in memory, so the caller's value is not lost by the switch.
        co_await fallback_->save(key, value);
        co_return;
    }
    throw AppError(QStringLiteral("Writing \"%1\" to the protected store failed: %2").arg(key, job->errorString()));
}

QCoro::Task<> KeychainSecureStorage::deleteValue(QString key) {
    auto self = shared_from_this();
    if (fallback_) {
        co_await fallback_->deleteValue(key);
        co_return;
    }
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(serviceName_));
    job->setKey(key);
    co_await run(job.get());
    const bool missing = noteOutcome(job->error());
    // Removing an absent key counts as success, so callers need not check first.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return;
    if (missing) {
        switchToMemory(job->errorString());
        co_await fallback_->deleteValue(key);
        co_return;
    }
    throw AppError(QStringLiteral("Removing \"%1\" from the protected store failed: %2").arg(key, job->errorString()));
}
