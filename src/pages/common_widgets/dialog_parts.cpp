#include "dialog_parts.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "icon_text_button.h"
#include "overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

QLabel* dialogText(const QString& text, const QColor& color, int pixelSize, int sideSpace, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(roboto(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(sideSpace, 0, sideSpace, 0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QHBoxLayout* yesNoRow(OverlayDialog* dialog, IconTextButton** yesOut, IconTextButton** noOut) {
    // Both button actions hold this guarded pointer, which turns null when the dialog is
    // destroyed, so a later tap does nothing.
    QPointer<OverlayDialog> guard(dialog);
    auto* yes = new IconTextButton(QStringLiteral("Yes"), 100, 36, AppColors::grey, AppIcon::Check, [guard] {
        if (guard)
            guard->accept();
    });
    yes->setObjectName(QStringLiteral("yesButton"));
    auto* no = new IconTextButton(QStringLiteral("No"), 100, 36, AppColors::grey, AppIcon::Cross, [guard] {
        if (guard)
            guard->reject();
    });
    no->setObjectName(QStringLiteral("noButton"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Three equal stretches surround the buttons: in a row 300 wide, the two buttons take 200 and
    // each stretch gets about 33.
    row->addStretch(1);
    row->addWidget(yes);
    row->addStretch(1);
    row->addWidget(no);
    row->addStretch(1);
    if (yesOut)
        *yesOut = yes;
    if (noOut)
        *noOut = no;
    return row;
}
