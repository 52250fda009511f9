#include "queued_memory_storage.h"

#include "network/network_errors.h"

#include <QCoroSignal>
#include <QList>
#include <QTimer>

namespace {
// Opens once, when its call's turn has come.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};
} // namespace

// Lets the waiting calls through one per event-loop turn, oldest first.
class QueuedMemoryStorage::Queue : public QObject {
public:
    std::shared_ptr<Gate> enter() {
        auto gate = std::make_shared<Gate>();
        waiting_.append(gate);
        if (waiting_.size() == 1)
            QTimer::singleShot(0, this, &Queue::openOne);
        return gate;
    }

private:
    void openOne() {
        if (waiting_.isEmpty())
            return;
        const std::shared_ptr<Gate> gate = waiting_.takeFirst();
        if (!waiting_.isEmpty())
            QTimer::singleShot(0, this, &Queue::openOne);
        emit gate->opened();
    }

    QList<std::shared_ptr<Gate>> waiting_;
};

QueuedMemoryStorage::QueuedMemoryStorage() : queue_(std::make_unique<Queue>()) {}
QueuedMemoryStorage::~QueuedMemoryStorage() = default;

QCoro::Task<> QueuedMemoryStorage::turn() {
    const std::shared_ptr<Gate> gate = queue_->enter();
    co_await qCoro(gate.get(), &Gate::opened);
}

QCoro::Task<std::optional<QString>> QueuedMemoryStorage::getValue(QString key) {
    co_await turn();
    co_return co_await MemorySecureStorage::getValue(key);
}

QCoro::Task<> QueuedMemoryStorage::save(QString key, QString value) {
    co_await turn();
    changes << QStringLiteral("save %1=%2").arg(key, value);
    co_await MemorySecureStorage::save(key, value);
}

QCoro::Task<> QueuedMemoryStorage::deleteValue(QString key) {
    co_await turn();
    if (failDeletes)
        throw AppError(QStringLiteral("The store refused to remove \"%1\"").arg(key));
    changes << QStringLiteral("delete ") + key;
    co_await MemorySecureStorage::deleteValue(key);
}

#include "queued_memory_storage.moc"
