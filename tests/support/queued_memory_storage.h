#pragma once

#include "network/service/secure_storage_service.h"

#include <QObject>
#include <QStringList>

#include <memory>

// An in-memory store that behaves like the OS store behind QtKeychain: every
// call finishes on a later turn of the event loop, one call per turn, in the
// order the calls were started. A store that finishes at once hides ordering
// faults between writes nobody waits for and the reads that follow them.
class QueuedMemoryStorage : public MemorySecureStorage {
public:
    QueuedMemoryStorage();
    ~QueuedMemoryStorage() override;

    QCoro::Task<std::optional<QString>> getValue(QString key) override;
    QCoro::Task<> save(QString key, QString value) override;
    QCoro::Task<> deleteValue(QString key) override;

    // Removals fail, as a store that refuses access does.
    bool failDeletes = false;
    // Every write and removal as it took effect: "save key=value", "delete key".
    QStringList changes;

private:
    class Queue;
    // Completes when it is this call's turn.
    QCoro::Task<> turn();

    std::unique_ptr<Queue> queue_;
};
