#include "cubits/dashboard/dashboard_home/dashboard_menu_item.h"

#include <QStringList>

QString dashboardMenuItemName(DashboardMenuItem item) {
    switch (item) {
    case DashboardMenuItem::dashboard:
        return QStringLiteral("dashboard");
    case DashboardMenuItem::general:
        return QStringLiteral("general");
    case DashboardMenuItem::categories:
        return QStringLiteral("categories");
    case DashboardMenuItem::routes:
        return QStringLiteral("routes");
    case DashboardMenuItem::milestones:
        return QStringLiteral("milestones");
    case DashboardMenuItem::standings:
        return QStringLiteral("standings");
    case DashboardMenuItem::milestones_reached:
        return QStringLiteral("milestones_reached");
    case DashboardMenuItem::activity:
        return QStringLiteral("activity");
    }
    return {};
}

QString dashboardMenuItemLabel(DashboardMenuItem item) {
    QStringList words = dashboardMenuItemName(item).split(u'_');
    for (QString& word : words)
        word = word.toLower();
    if (!words.isEmpty() && !words.first().isEmpty())
        words.first()[0] = words.first().at(0).toUpper();
    return words.join(u' ');
}
