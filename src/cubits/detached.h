#pragma once

#include <QCoroTask>

// Starts `task` with nobody waiting for it, such as a store write whose
// outcome no step depends on. A failure is logged with `what` and goes no
// further.
void startDetached(QCoro::Task<> task, const char* what);
