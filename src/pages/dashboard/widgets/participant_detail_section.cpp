#include "participant_detail_section.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/participant_detail_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace participant_detail {
namespace {

// A column's title band: #1D202B, the title 20 from the left, 5 above and
// below it; 20 of space under the band.
QWidget* sectionHeader(const QString& title, const QString& objectName) {
    auto* band = new QWidget;
    band->setObjectName(objectName);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlueGrey);
    band->setPalette(palette);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(kSide, 5, 0, 5);
    layout->addWidget(
        styledLabel(title, roboto(11, QFont::Bold), AppColors::grey, objectName + QStringLiteral("Title")));
    return band;
}

} // namespace

QVBoxLayout* sectionColumn(QWidget* parent, const QString& title, const QString& objectName, QWidget* rows) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sectionHeader(title, objectName));
    column->addSpacing(20);
    // Rows longer than the body scroll inside their column.
    auto* area = new QScrollArea(parent);
    setUpPageScrollArea(area, objectName + QStringLiteral("Scroll"), Qt::Vertical);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(rows);
    rows->setAutoFillBackground(false);
    column->addWidget(area, 1);
    return column;
}

} // namespace participant_detail
