#include "confirm_dialog.h"

#include "app_colors.h"
#include "dialog_parts.h"
#include "overlay_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QCoro::Task<bool> askYesNo(OverlayDialog* dialog)
{
    const int result = co_await showOverlayDialog(dialog);
    co_return result == QDialog::Accepted;
}

} // namespace

QCoro::Task<bool> confirmDialog(QWidget* context, QString text)
{
    if (!context)
        co_return false;

    auto* box = new DialogBox(300, 150);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("confirmDialog"));

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(dialogText(text, AppColors::lightGrey, 16, 20, QStringLiteral("confirmText")));
    column->addStretch(1);
    column->addLayout(yesNoRow(dialog));
    column->addStretch(1);

    co_return co_await askYesNo(dialog);
}

QCoro::Task<bool> confirmDialogDoubleText(QWidget* context, QString title, QString subtitle, double width,
                                          double height)
{
    if (!context || !context->isVisible())
        co_return false;

    auto* box = new DialogBox(width, height);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("confirmDialog"));

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(dialogText(title, AppColors::lightGrey, 16, 50, QStringLiteral("confirmTitle")));
    column->addStretch(1);
    column->addWidget(dialogText(subtitle, AppColors::lightGrey, 14, 50, QStringLiteral("confirmSubtitle")));
    column->addStretch(1);
    column->addSpacing(20);
    column->addStretch(1);
    column->addLayout(yesNoRow(dialog));
    column->addStretch(1);

    co_return co_await askYesNo(dialog);
}
