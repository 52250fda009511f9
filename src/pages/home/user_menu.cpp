#include "user_menu.h"

#include "pages/common_widgets/rounded_panel.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/tap_filter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 24;

QLabel* iconLabel(AppIcon icon, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(kIconSize, kIconSize);
    label->setPixmap(appIconPixmap(icon, color, kIconSize, parent->devicePixelRatioF()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One entry of the menu panel: icon and text in a row.
class MenuEntry : public PopupEntry {
public:
    MenuEntry(AppIcon icon, const QString& text, std::function<void()> action, QWidget* parent)
        : PopupEntry(text, std::move(action), QAccessible::MenuItem, parent) {
        setFixedHeight(36);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 0, 10, 0);
        row->setSpacing(12);
        row->addWidget(iconLabel(icon, AppColors::lightGrey, this));
        auto* label = new QLabel(text, this);
        label->setFont(roboto(14));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Qt::white).name()));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
    }
};

// The panel's look: dark, thin grey border, corners rounded 10. Up and Down
// move the focus between its entries.
RoundedPanel* menuPanel() {
    auto* panel = new RoundedPanel(AppColors::panel, AppColors::grey, 10);
    panel->setArrowKeysMoveFocus(true);
    return panel;
}
} // namespace

UserButton::UserButton(const QString& userName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("userButton"));
    setFixedHeight(kHeight);
    onTap(this, [this] { emit clicked(); });
    setAccessibleName(userName);
    setAccessibleDescription(QStringLiteral("Menu"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::Person, Qt::white, this));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("userName"));
    name_->setFont(roboto(14));
    name_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Qt::white).name()));
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics metrics(name_->font());
    const QString shown = metrics.elidedText(userName, Qt::ElideRight, kMaxNameWidth);
    name_->setText(shown);
    name_->setFixedWidth(qMin(kMaxNameWidth, metrics.horizontalAdvance(shown)));
    row->addWidget(name_);
    row->addSpacing(-4);
    row->addWidget(iconLabel(AppIcon::ArrowDropDown, Qt::white, this));
    setFixedWidth(sizeHint().width());
}

void UserButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::darkBlueGrey);
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (hasFocus()) { // reached with Tab
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }
}

UserMenu::UserMenu(QWidget* screen, QWidget* userButton, std::function<void(UserMenu*)> onChangePassword,
                   std::function<void(UserMenu*)> onLogout)
    : PopupLayer(screen, menuPanel()) {
    setObjectName(QStringLiteral("userMenu"));
    QWidget* menuPanel = panel();
    menuPanel->setObjectName(QStringLiteral("userMenuPanel"));
    menuPanel->setFixedSize(kPanelWidth, kPanelHeight);
    menuPanel->setAccessibleName(QStringLiteral("User menu"));

    auto* column = new QVBoxLayout(menuPanel);
    column->setContentsMargins(0, 2, 0, 6);
    column->setSpacing(0);
    auto* arrowRow = new QHBoxLayout;
    arrowRow->setContentsMargins(0, 0, 8, 0);
    arrowRow->addStretch(1);
    arrowRow->addWidget(iconLabel(AppIcon::ArrowDropDown, AppColors::lightGrey, menuPanel));
    column->addLayout(arrowRow);
    column->addStretch(1);
    auto* change = new MenuEntry(
        AppIcon::Key, QStringLiteral("Change password"), [this, onChangePassword] { onChangePassword(this); },
        menuPanel);
    change->setObjectName(QStringLiteral("changePasswordEntry"));
    column->addWidget(change);
    auto* logout = new MenuEntry(
        AppIcon::Logout, QStringLiteral("Logout"), [this, onLogout] { onLogout(this); }, menuPanel);
    logout->setObjectName(QStringLiteral("logoutEntry"));
    column->addWidget(logout);
    column->addStretch(1);

    // The panel follows the user button; when that is rebuilt, it stays put.
    QPointer<QWidget> button = userButton;
    QPointer<QWidget> window = screen ? screen->window() : nullptr;
    auto last = std::make_shared<QPoint>(kPanelLeft, 0);
    placeAt([button, window, last] {
        if (button && window)
            *last = QPoint(kPanelLeft, button->mapTo(window, QPoint(0, 0)).y() + kBelowButtonTop);
        return *last;
    });
    open();
}
