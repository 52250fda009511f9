#pragma once

#include <QCoroTask>

#include <memory>

// Starts `task` with nobody waiting for it, such as a store write whose
// outcome no step depends on. A failure is logged with `what` and goes no
// further.
// `owner`, when given, is kept alive until the task ends: the object whose
// member coroutine `task` is.
void startDetached(QCoro::Task<> task, const char* what, std::shared_ptr<const void> owner = {});
