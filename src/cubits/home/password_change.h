#pragma once

#include <QString>

// The backend's answer to a password change: whether it changed the
// password, and its message (the reason when it did not).
struct PasswordChange {
    bool changed = false;
    QString message;
};
