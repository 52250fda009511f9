#include "side_menu.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_logo.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget* groupHeader(const QString& text, const QString& objectName, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(objectName);
    bar->setFixedSize(SideMenu::kWidth, SideMenu::kEntryHeight);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlueGrey);
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(SideMenu::kInset, 0, 0, 0);
    row->addWidget(
        styledLabel(text, roboto(11, QFont::Bold), AppColors::lightGrey, objectName + QStringLiteral("Text"), bar));
    return bar;
}

QString entryObjectName(DashboardMenuItem item) {
    return QStringLiteral("menuEntry_") + dashboardMenuItemName(item);
}

} // namespace

// ---------------------------------------------------------------------------
// SideMenuEntry

SideMenuEntry::SideMenuEntry(DashboardMenuItem item, std::function<void()> choose, QWidget* parent)
    : QWidget(parent), item_(item), label_(dashboardMenuItemLabel(item)) {
    setObjectName(entryObjectName(item));
    setAccessibleName(label_);
    setFixedSize(SideMenu::kWidth, SideMenu::kEntryHeight);
    setCursor(Qt::PointingHandCursor);
    setFont(roboto(14, item == DashboardMenuItem::dashboard ? QFont::Medium : QFont::Normal));
    onTap(this, std::move(choose), QAccessible::MenuItem);
    setFocusPolicy(Qt::TabFocus);
}

void SideMenuEntry::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QColor SideMenuEntry::textColor() const {
    return selected_ ? AppColors::accent : AppColors::lightGrey;
}

void SideMenuEntry::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
    }
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect().adjusted(SideMenu::kInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

// ---------------------------------------------------------------------------
// SideMenu

SideMenu::SideMenu(DashboardMenuItem selected, std::function<void(DashboardMenuItem)> choose, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sideMenu"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto add = [&](DashboardMenuItem item) {
        auto* entry = new SideMenuEntry(
            item, [choose, item] { choose(item); }, this);
        entries_[item] = entry;
        column->addWidget(entry);
    };

    column->addSpacing(16);
    column->addWidget(new AppLogo(kLogoWidth, this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    add(DashboardMenuItem::dashboard);
    column->addWidget(groupHeader(QStringLiteral("Event Settings"), QStringLiteral("eventSettingsHeader"), this));
    add(DashboardMenuItem::general);
    add(DashboardMenuItem::categories);
    add(DashboardMenuItem::routes);
    add(DashboardMenuItem::milestones);
    column->addSpacing(kGroupGap);
    column->addWidget(groupHeader(QStringLiteral("Results"), QStringLiteral("resultsHeader"), this));
    add(DashboardMenuItem::standings);
    add(DashboardMenuItem::milestones_reached);
    add(DashboardMenuItem::activity);
    column->addStretch(1);
    setSelected(selected);
}

void SideMenu::setSelected(DashboardMenuItem item) {
    for (auto& [value, entry] : entries_)
        entry->setSelected(value == item);
}

SideMenuEntry* SideMenu::entry(DashboardMenuItem item) const {
    const auto found = entries_.find(item);
    return found == entries_.end() ? nullptr : found->second;
}

void SideMenu::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::panel);
}
