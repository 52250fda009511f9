#pragma once

#include "cubits/home/password_change.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// What the dialog needs from the page that opens it.
struct PasswordChangeActions {
    // Sends the change; a failed request throws.
    std::function<QCoro::Task<PasswordChange>(QString oldPassword, QString newPassword)> change;
    // Signs the user out after a successful change.
    std::function<QCoro::Task<>()> logout;
};

// Opens the change-password dialog over the window of `screen` and returns at
// once. The dialog checks its three inputs, sends the change and, once the
// password has changed, closes itself and `userMenu` (the open user menu
// beneath it; may be null) and signs the user out. A refusal or a failed
// request is shown and the dialog stays open. It also closes when `screen`
// goes away.
void showPasswordChangeDialog(QWidget* screen, PasswordChangeActions actions, QWidget* userMenu);
