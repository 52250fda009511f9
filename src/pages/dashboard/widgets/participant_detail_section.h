#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace participant_detail {

// A column of the dialog's body, "Scoreboard" or "Milestones": its title
// band named `objectName` over `rows`, which scroll inside the column when
// they are longer than the body.
QVBoxLayout* sectionColumn(QWidget* parent, const QString& title, const QString& objectName, QWidget* rows);

} // namespace participant_detail
