#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The process-wide protected key-value store (text keys, text values).
// Values live in the operating system's store; when none can be reached the
// values are kept in memory for the running process only, never on disk.
class SecureStorageService {
public:
    virtual ~SecureStorageService() = default;

    // The one instance of the process (the OS store unless replaced).
    static std::shared_ptr<SecureStorageService> instance();
    // Replaces the process-wide instance (tests inject an in-memory store).
    static void setInstance(std::shared_ptr<SecureStorageService> storage);

    // The stored text, or nothing when the key has no value.
    virtual QCoro::Task<std::optional<QString>> getValue(QString key) = 0;
    virtual QCoro::Task<> save(QString key, QString value) = 0;
    // `delete` is a keyword here, hence the name.
    virtual QCoro::Task<> deleteValue(QString key) = 0;
};

// Values in memory only: the fallback without an OS store, and tests' store.
class MemorySecureStorage : public SecureStorageService {
public:
    QCoro::Task<std::optional<QString>> getValue(QString key) override;
    QCoro::Task<> save(QString key, QString value) override;
    QCoro::Task<> deleteValue(QString key) override;

    QHash<QString, QString> values;
};

// The OS store through QtKeychain (Secret Service, Credential Manager, Keychain).
class KeychainSecureStorage : public SecureStorageService, public std::enable_shared_from_this<KeychainSecureStorage> {
public:
    explicit KeychainSecureStorage(QString serviceName = QStringLiteral("topout"));

    QCoro::Task<std::optional<QString>> getValue(QString key) override;
    QCoro::Task<> save(QString key, QString value) override;
    QCoro::Task<> deleteValue(QString key) override;

    // True once the OS store was found unreachable and memory took over.
    bool usingMemoryFallback() const { return fallback_ != nullptr; }

private:
    // Notes what a call met; true when it means there is no store at all.
    bool noteOutcome(int error);
    void switchToMemory(const QString& reason);

    QString serviceName_;
    bool answered_ = false; // the store has answered at least once
    std::shared_ptr<MemorySecureStorage> fallback_;
};
