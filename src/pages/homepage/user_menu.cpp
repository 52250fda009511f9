#include "user_menu.h"

#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 24;

// Renders the icon once, at the pixel ratio `parent` has at this moment. `parent` is dereferenced
// for that ratio, so it must not be null.
QLabel* iconLabel(AppIcon icon, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(kIconSize, kIconSize);
    label->setPixmap(appIconPixmap(icon, color, kIconSize, parent->devicePixelRatioF()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One entry of the menu panel: icon and text in a row; a click runs the action.
class MenuEntry : public QWidget {
public:
    MenuEntry(AppIcon icon, const QString& text, std::function<void()> action, QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(36);
        onTap(this, std::move(action));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 0, 10, 0);
        row->setSpacing(12);
        row->addWidget(iconLabel(icon, AppColors::lightGrey, this));
        auto* label = new QLabel(text, this);
        label->setFont(appFont(QStringLiteral("Roboto"), 14));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Qt::white).name()));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
    }

};

// The panel's look: dark, thin grey border, corners rounded 10.
class MenuPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppColors::grey, 1));
        painter.setBrush(AppColors::panel);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    // Clicks on the panel between the entries do nothing.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};
} // namespace

UserButton::UserButton(const QString& userName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("userButton"));
    setFixedHeight(kHeight);
    onTap(this, [this] { emit clicked(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::Person, Qt::white, this));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("userName"));
    m_name->setFont(appFont(QStringLiteral("Roboto"), 14));
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Qt::white).name()));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics metrics(m_name->font());
    const QString shown = metrics.elidedText(userName, Qt::ElideRight, kMaxNameWidth);
    m_name->setText(shown);
    m_name->setFixedWidth(qMin(kMaxNameWidth, metrics.horizontalAdvance(shown)));
    row->addWidget(m_name);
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
}

UserMenu::UserMenu(QWidget* screen, int panelLeftInWindow, int panelTop,
                   std::function<void(UserMenu*)> onChangePassword, std::function<void(UserMenu*)> onLogout)
    : QWidget(screen), m_screen(screen) {
    setObjectName(QStringLiteral("userMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(screen->rect());
    screen->installEventFilter(this);

    m_panel = new MenuPanel(this);
    m_panel->setObjectName(QStringLiteral("userMenuPanel"));
    m_panel->setFixedSize(kPanelWidth, kPanelHeight);
    const int screenLeftInWindow = screen->mapTo(screen->window(), QPoint(0, 0)).x();
    m_panel->move(panelLeftInWindow - screenLeftInWindow, panelTop);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 2, 0, 6);
    column->setSpacing(0);
    auto* arrowRow = new QHBoxLayout;
    arrowRow->setContentsMargins(0, 0, 8, 0);
    arrowRow->addStretch(1);
    arrowRow->addWidget(iconLabel(AppIcon::ArrowDropDown, AppColors::lightGrey, m_panel));
    column->addLayout(arrowRow);
    column->addStretch(1);
    auto* change = new MenuEntry(
        AppIcon::Key, QStringLiteral("Change password"), [this, onChangePassword] { onChangePassword(this); }, m_panel);
    change->setObjectName(QStringLiteral("changePasswordEntry"));
    column->addWidget(change);
    auto* logout =
        new MenuEntry(AppIcon::Logout, QStringLiteral("Logout"), [this, onLogout] { onLogout(this); }, m_panel);
    logout->setObjectName(QStringLiteral("logoutEntry"));
    column->addWidget(logout);
    column->addStretch(1);

    raise();
    show();
}

void UserMenu::mousePressEvent(QMouseEvent* event) {
    // The panel takes its own clicks; anything reaching the layer is outside.
    event->accept();
    close();
}

bool UserMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_screen && event->type() == QEvent::Resize)
        setGeometry(m_screen->rect());
    return QWidget::eventFilter(watched, event);
}
