#include "page_frame.h"

#include "page_scaffold.h"
#include "widget_helpers.h"

#include <QVBoxLayout>

PageFrame::PageFrame(const QString& objectName, QWidget* parent) : QWidget(parent) {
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

void PageFrame::showError(const QString& message, std::function<void()> refresh) {
    scaffold_->showError(message, std::move(refresh));
}

void PageFrame::showHint(const QString& message) {
    scaffold_->showHint(message);
}

void PageFrame::showContent(QWidget* content) {
    content_ = content;
    scaffold_->showContent(content_);
    focus_.restore(content_);
}
