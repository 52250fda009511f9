#include "page_frame.h"

#include "page_scaffold.h"
#include "scroll_bar_style.h"
#include "widget_helpers.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

PageFrame::PageFrame(const QString& objectName, QWidget* parent, PageWidths widths) : QWidget(parent), widths_(widths) {
    setObjectName(objectName);
    paintBlack(this);
    scaffold_ = new PageScaffold(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
}

void PageFrame::rememberFocus() {
    if (content_ && scaffold_->current() == content_)
        focus_.remember(content_);
}

void PageFrame::showLoading() {
    scaffold_->showLoading();
}

void PageFrame::showError(const QString& message, std::function<void()> refresh, QList<ErrorViewAction> more) {
    scaffold_->showError(message, std::move(refresh), std::move(more));
}

void PageFrame::showHint(const QString& message) {
    scaffold_->showHint(message);
}

void PageFrame::showContent(QWidget* content) {
    content_ = content;
    scaffold_->showContent(content_);
    focus_.restore(content_);
}

QScrollArea* PageFrame::sidewaysArea(QWidget* content, const QString& areaName, int least) const {
    auto* sideways = new QScrollArea;
    setUpPageScrollArea(sideways, areaName, Qt::Horizontal);
    paintBlack(content);
    sideways->setWidget(content);
    // A bounded width: the content never asks for more than the window
    // leaves, so the window never grows from it; never narrower than
    // `least`: the sideways area scrolls instead.
    content->setMinimumWidth(least);
    followWindowSize(sideways, [content, widths = widths_, least](const QSize& window) {
        content->setMaximumWidth(std::max(least, widths.forWindow(window.width())));
    });
    return sideways;
}

QScrollArea* PageFrame::columnArea(QWidget* content, const QString& areaName) const {
    auto* upDown = new QScrollArea;
    setUpPageScrollArea(upDown, areaName + QStringLiteral("Column"), Qt::Vertical);
    paintBlack(content);
    upDown->setWidget(content);
    const int least = std::max(widths_.narrowWidth, content->minimumSizeHint().width());
    return sidewaysArea(upDown, areaName, least);
}
