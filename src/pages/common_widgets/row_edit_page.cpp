#include "row_edit_page.h"

#include "widget_helpers.h"

#include <QScrollArea>

RowEditPageFrame* RowEditPageFrame::of(const QWidget* widget) {
    return enclosingWidget<RowEditPageFrame>(widget);
}

RowEditPageFrame::RowEditPageFrame(const QString& objectName, RowEditPageWidths widths, QWidget* parent)
    : PageFrame(objectName, parent, widths.widths), areaName_(std::move(widths.areaName)) {}

void RowEditPageFrame::showTable(QWidget* screen, RowEditTable* table, int rows, bool lastEditing) {
    QScrollArea* area = columnArea(screen, areaName_);
    place_.show(area, table, rows, lastEditing);
    showContent(area);
}
