#include "results_page.h"

#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QLineEdit>
#include <QScrollArea>

ResultsOutput ResultsPageFrame::outputFor(const QWidget* widget) {
    const ResultsPageFrame* page = widget ? enclosingWidget<ResultsPageFrame>(widget) : nullptr;
    return page ? page->output() : ResultsOutput::native();
}

ResultsPageFrame::ResultsPageFrame(const QString& objectName, QString areaName, QWidget* parent)
    : PageFrame(objectName, parent), areaName_(std::move(areaName)) {}

void ResultsPageFrame::showFailure(const QString& message, bool setupHint, std::function<void()> refresh) {
    if (setupHint)
        showHint(message);
    else
        showError(message, std::move(refresh));
}

void ResultsPageFrame::showScreen(QWidget* screen, QLineEdit* filter) {
    // The filter stays as typed when the list is loaded again.
    filter->setText(filter_);
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) { filter_ = text; });
    showContent(sidewaysPageArea(screen, areaName_, kNarrowWindow, kNarrowWidth, kWideMargin));
}
