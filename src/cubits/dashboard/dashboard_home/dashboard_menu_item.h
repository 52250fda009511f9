#pragma once

#include <QList>
#include <QString>

// The pages of the event dashboard's side menu.
enum class DashboardMenuItem {
    dashboard,
    general,
    categories,
    routes,
    milestones,
    standings,
    milestones_reached,
    activity,
};

// The value's name as written in code: "milestones_reached".
QString dashboardMenuItemName(DashboardMenuItem item);
// The label made from the name: words split at "_", the first capitalised,
// the rest lower case, joined by one blank ("Milestones reached").
QString dashboardMenuItemLabel(DashboardMenuItem item);
