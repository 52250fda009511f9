#include "row_edit_page.h"

#include "widget_helpers.h"

#include <QScrollArea>

RowEditPageFrame* RowEditPageFrame::of(const QWidget* widget) {
    return enclosingWidget<RowEditPageFrame>(widget);
}

RowEditPageFrame::RowEditPageFrame(const QString& objectName, RowEditPageWidths widths, QWidget* parent)
    : PageFrame(objectName, parent), widths_(std::move(widths)) {}

void RowEditPageFrame::showTable(QWidget* screen, RowEditTable* table, int rows, bool lastEditing) {
    QScrollArea* area =
        rowEditPageArea(screen, widths_.areaName, widths_.narrowWindow, widths_.narrowWidth, widths_.wideMargin);
    place_.show(area, table, rows, lastEditing);
    showContent(area);
}
