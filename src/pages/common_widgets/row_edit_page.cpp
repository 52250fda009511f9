#include "row_edit_page.h"

#include "page_scaffold.h"
#include "widget_helpers.h"

#include <QScrollArea>
#include <QVBoxLayout>

RowEditPageFrame* RowEditPageFrame::of(const QWidget* widget) {
    return enclosingWidget<RowEditPageFrame>(widget);
}

RowEditPageFrame::RowEditPageFrame(const QString& objectName, RowEditPageWidths widths, QWidget* parent)
    : QWidget(parent), widths_(std::move(widths)) {
    setObjectName(objectName);
    paintBlack(this);
    scaffold_ = new PageScaffold(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
}

void RowEditPageFrame::rememberFocus() {
    if (content_ && scaffold_->current() == content_)
        focus_.remember(content_);
}

void RowEditPageFrame::showLoading() {
    scaffold_->showLoading();
}

void RowEditPageFrame::showError(const QString& message, std::function<void()> refresh) {
    scaffold_->showError(message, std::move(refresh));
}

void RowEditPageFrame::showTable(QWidget* screen, RowEditTable* table, int rows, bool lastEditing) {
    QScrollArea* area =
        rowEditPageArea(screen, widths_.areaName, widths_.narrowWindow, widths_.narrowWidth, widths_.wideMargin);
    place_.show(area, table, rows, lastEditing);
    content_ = area;
    scaffold_->showContent(content_);
    focus_.restore(content_);
}
