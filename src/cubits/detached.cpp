#include "cubits/detached.h"

#include "network/network_errors.h"

#include <QDebug>

namespace {
QCoro::Task<> runDetached(QCoro::Task<> task, const char* what, std::shared_ptr<const void> owner) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qWarning().noquote() << what << "failed:" << errorText(error);
    }
    owner.reset();
}
} // namespace

void startDetached(QCoro::Task<> task, const char* what, std::shared_ptr<const void> owner) {
    // The coroutine runs on after its task object is dropped.
    runDetached(std::move(task), what, std::move(owner));
}
