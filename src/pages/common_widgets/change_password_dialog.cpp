#include "change_password_dialog.h"

#include "app_assets.h"
#include "app_colors.h"
#include "icon_text_button.h"
#include "network/network_errors.h"
#include "overlay_dialog.h"
#include "password_field.h"
#include "response_dialog.h"
#include "tap_filter.h"
#include "widget_helpers.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString provideOldPassword = QStringLiteral("Provide the old password!");
const QString provideNewPassword = QStringLiteral("Provide the new password!");
const QString passwordsDoNotMatch = QStringLiteral("The two passwords not match!");
const QString changeFailed = QStringLiteral("Password change failed!\n");
const QString changedLoggingOut = QStringLiteral("Password changed successfully!\n\n You will be logged out.");

// Everything one open dialog works with; shared by its submit runs.
struct PasswordDialogSession {
    QPointer<OverlayDialog> dialog;
    QPointer<QWidget> screen;
    QPointer<QWidget> userMenu;
    PasswordChangeActions actions;
    QPointer<QLineEdit> oldInput;
    QPointer<QLineEdit> newInput;
    QPointer<QLineEdit> confirmInput;

    bool shown() const { return dialog && dialog->isVisible(); }
};

QString trimmedText(const QPointer<QLineEdit>& input) {
    return input ? input->text().trimmed() : QString();
}

QCoro::Task<> message(QPointer<QWidget> screen, QString text, double height) {
    co_await responseDialog(screen, text, height);
}

// The dialog's submit step: checks the inputs, reporting each problem in a
// message that is awaited before the next check, then sends the change; on
// success tells the user, closes the dialog and the user menu and signs out.
QCoro::Task<> updatePassword(std::shared_ptr<PasswordDialogSession> session) {
    const QString oldPassword = trimmedText(session->oldInput);
    const QString newPassword = trimmedText(session->newInput);
    const QString confirmation = trimmedText(session->confirmInput);

    if (oldPassword.isEmpty() && newPassword.isEmpty()) {
        co_await message(session->screen, provideOldPassword, 150);
        co_return;
    }

    // A problem with the new password is reported before a missing old one.
    bool failed = false;
    if (newPassword.isEmpty()) {
        co_await message(session->screen, provideNewPassword, 150);
        failed = true;
    } else if (newPassword != confirmation) {
        co_await message(session->screen, passwordsDoNotMatch, 150);
        failed = true;
    }

    if (oldPassword.isEmpty()) {
        if (session->shown())
            co_await message(session->screen, provideOldPassword, 150);
        co_return;
    }
    if (failed || !session->shown())
        co_return;

    PasswordChange answer;
    std::optional<QString> requestFailure;
    try {
        // Called in a statement of its own: GCC 12 destroys some temporaries
        // of a co_await expression twice.
        auto change = session->actions.change(oldPassword, newPassword);
        answer = co_await std::move(change);
    } catch (const std::exception& error) {
        requestFailure = errorText(error);
    }
    if (requestFailure) {
        // No reply, a time-out or an error status: say so and keep the inputs
        // for another try.
        qDebug().noquote() << "password change request failed:" << *requestFailure;
        if (session->shown())
            co_await message(session->screen, changeFailed + *requestFailure, 200);
        co_return;
    }
    if (!answer.changed) {
        // Refused by the backend: its reason, and the dialog stays open.
        if (session->shown())
            co_await message(session->screen, changeFailed + answer.message, 200);
        co_return;
    }

    if (session->shown()) {
        co_await message(session->screen, changedLoggingOut, 170);
        if (session->shown()) {
            session->dialog->accept();
            if (session->userMenu)
                session->userMenu->close();
        }
    }
    auto logout = session->actions.logout();
    co_await std::move(logout);
}

QCoro::Task<> runPasswordChangeDialog(QPointer<QWidget> screen, PasswordChangeActions actions,
                                      QPointer<QWidget> userMenu) {
    if (!screen || !actions.change || !actions.logout)
        co_return;

    auto session = std::make_shared<PasswordDialogSession>();
    session->screen = screen;
    session->userMenu = userMenu;
    session->actions = std::move(actions);

    // Plain black: the border and glow belong to the common dialogs.
    auto* box = new DialogBox(342, 392, DialogBox::Look{20, false, false});
    auto* dialog = new OverlayDialog(screen, box);
    dialog->setObjectName(QStringLiteral("changePasswordDialog"));
    dialog->setAccessibleName(QStringLiteral("Change password"));
    session->dialog = dialog;
    QObject::connect(screen.data(), &QObject::destroyed, dialog, &QDialog::reject);

    QPointer<OverlayDialog> closing = dialog;
    QToolButton* close = closeButton(CloseCross::asset, 24, 24, QStringLiteral("closeButton"), [closing] {
        if (closing)
            closing->reject();
    });
    // Escape closes the dialog from the keyboard; Tab goes between its inputs.
    close->setFocusPolicy(Qt::NoFocus);

    auto makeInput = [](const QString& objectName) {
        auto* input = new QLineEdit;
        input->setObjectName(objectName);
        return input;
    };
    session->oldInput = makeInput(QStringLiteral("oldPasswordInput"));
    session->newInput = makeInput(QStringLiteral("newPasswordInput"));
    session->confirmInput = makeInput(QStringLiteral("confirmPasswordInput"));

    auto* change = new IconTextButton(QStringLiteral("Change password"), 188, 32, AppColors::grey, AppIcon::Check,
                                      [session] { updatePassword(session); });
    change->setObjectName(QStringLiteral("changePasswordButton"));
    change->setFocusPolicy(Qt::NoFocus); // Tab stays among the three inputs

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 15, 20, 0);
    column->setSpacing(0);
    column->addWidget(close, 0, Qt::AlignRight);
    column->addSpacing(13);
    column->addWidget(new PasswordField(QStringLiteral("Old password"), session->oldInput), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(new PasswordField(QStringLiteral("New password"), session->newInput), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(new PasswordField(QStringLiteral("Confirm new password"), session->confirmInput), 0,
                      Qt::AlignHCenter);
    column->addSpacing(45);
    column->addWidget(change, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QWidget::setTabOrder(session->oldInput, session->newInput);
    QWidget::setTabOrder(session->newInput, session->confirmInput);

    // Each Enter starts a run of its own, even while an earlier one waits.
    onEnterKey(dialog, [session] { updatePassword(session); });

    co_await showOverlayDialog(dialog);
}

} // namespace

void showPasswordChangeDialog(QWidget* screen, PasswordChangeActions actions, QWidget* userMenu) {
    // Runs on its own; the dialog's closing ends it.
    runPasswordChangeDialog(screen, std::move(actions), userMenu);
}
