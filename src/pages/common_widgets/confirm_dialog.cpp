#include "confirm_dialog.h"

#include "app_colors.h"
#include "dialog_parts.h"
#include "overlay_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// A yes/no dialog: the texts, then (after `gapBeforeButtons`) the Yes/No row,
// spread evenly from top to bottom of a width x height box.
OverlayDialog* yesNoDialog(QWidget* context, double width, double height, const QList<QWidget*>& texts,
                           int gapBeforeButtons) {
    auto* box = new DialogBox(width, height);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    // The first text doubles as the dialog's name for assistive technology; a first widget that is
    // not a QLabel leaves the name unset.
    if (!texts.isEmpty())
        if (auto* first = qobject_cast<QLabel*>(texts.first()))
            dialog->setAccessibleName(first->text());

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    for (QWidget* text : texts) {
        column->addWidget(text);
        column->addStretch(1);
    }
    // The stretch after the fixed gap makes the gap a minimum. With two texts and a gap of 20,
    // five equal stretches share the height that texts, buttons and the 20 pixels leave over.
    if (gapBeforeButtons > 0) {
        column->addSpacing(gapBeforeButtons);
        column->addStretch(1);
    }
    column->addLayout(yesNoRow(dialog));
    column->addStretch(1);
    return dialog;
}

// The lines that say whom a question is about, and the room they take.
QLabel* aboutText(const QString& about) {
    return dialogText(about, AppColors::accent, 14, 20, QStringLiteral("confirmAbout"));
}
double aboutHeight(const QString& about) {
    return about.isEmpty() ? 0 : kAboutLineHeight * (about.count(u'\n') + 1);
}

QCoro::Task<bool> askYesNo(OverlayDialog* dialog) {
    const int result = co_await showOverlayDialog(dialog);
    co_return result == QDialog::Accepted;
}

} // namespace

QCoro::Task<bool> confirmDialog(QWidget* context, QString text, QString about) {
    if (!context)
        co_return false;
    QList<QWidget*> texts = {dialogText(text, AppColors::lightGrey, 16, 20, QStringLiteral("confirmText"))};
    if (!about.isEmpty())
        texts.append(aboutText(about));
    OverlayDialog* dialog = yesNoDialog(context, 300, 150 + aboutHeight(about), texts, 0);
    co_return co_await askYesNo(dialog);
}

QCoro::Task<bool> confirmDialogDoubleText(QWidget* context, QString title, QString subtitle, double width,
                                          double height, QString about) {
    if (!context || !context->isVisible())
        co_return false;
    QList<QWidget*> texts = {dialogText(title, AppColors::lightGrey, 16, 50, QStringLiteral("confirmTitle")),
                             dialogText(subtitle, AppColors::lightGrey, 14, 50, QStringLiteral("confirmSubtitle"))};
    if (!about.isEmpty())
        texts.append(aboutText(about));
    OverlayDialog* dialog = yesNoDialog(context, width, height + aboutHeight(about), texts, 20);
    co_return co_await askYesNo(dialog);
}

QString participantAbout(const QString& name, const QString& category, const QString& route) {
    QStringList parts;
    if (!name.isEmpty())
        parts << name;
    if (!category.isEmpty())
        parts << category;
    QString about = parts.join(QStringLiteral(" \u00B7 "));
    if (!route.isEmpty())
        about += (about.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Route: ") + route;
    return about;
}
