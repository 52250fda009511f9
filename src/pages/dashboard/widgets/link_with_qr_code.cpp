#include "pages/dashboard/widgets/link_with_qr_code.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"

#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

QAccessibleInterface* linkQrCodeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkQrCode::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// "climbersLink" -> "ClimbersLink".
QString capitalised(const QString& name) {
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

} // namespace

LinkQrCode::LinkQrCode(const QString& link, const LinkNames& names, QWidget* parent) : QrCodeWidget(parent) {
    static const bool factory = (QAccessible::installFactory(linkQrCodeAccessible), true);
    Q_UNUSED(factory);
    setObjectName(names.name + QStringLiteral("QrCode"));
    setAccessibleName(QStringLiteral("QR code of the ") + names.spoken.left(1).toLower() + names.spoken.mid(1));
    setAccessibleDescription(link);
    setPayload(link);
}

LinkWithQrCode::LinkWithQrCode(const QString& link, const LinkNames& names, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto* code = new LinkQrCode(link, names, this);
    code->setFixedSize(kQrSide, kQrSide);
    row->addWidget(code, 0, Qt::AlignTop);

    auto* right = new QWidget(this);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(12);
    // A read-only field: the address can be selected and copied by hand,
    // with the mouse or the keyboard, and a screen reader reads it.
    auto* address = new QLineEdit(link, right);
    address->setObjectName(names.name + QStringLiteral("Text"));
    address->setAccessibleName(names.spoken);
    address->setReadOnly(true);
    address->setFont(roboto(16));
    address->setCursorPosition(0);
    address->setFixedWidth(kAddressWidth);
    // Borderless, but with the white ring of a focused control.
    address->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: black; border: 1px solid black;"
                                          " border-radius: 4px; padding: 2px 1px; }"
                                          " QLineEdit:focus { border-color: white; }")
                               .arg(AppColors::lightGrey.name()));
    rightColumn->addWidget(address);

    auto* copy =
        new IconTextButton(QStringLiteral("Copy link"), 140, 36, AppColors::grey, AppIcon::ContentCopy, {}, right);
    copy->setObjectName(QStringLiteral("copy") + capitalised(names.name) + QStringLiteral("Button"));
    auto* restore = new QTimer(copy);
    restore->setSingleShot(true);
    restore->setInterval(kCopiedMs);
    connect(restore, &QTimer::timeout, copy, [copy] { copy->setText(QStringLiteral("Copy link")); });
    copy->setOnTap([copy, restore, link] {
        QGuiApplication::clipboard()->setText(link);
        copy->setText(QStringLiteral("Copied"));
        restore->start();
    });
    rightColumn->addWidget(copy, 0, Qt::AlignLeft);
    rightColumn->addStretch(1);
    row->addWidget(right, 0, Qt::AlignTop);
    row->addStretch(1);
}
