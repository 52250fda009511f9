#include "results_page.h"

#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/widget_helpers.h"

#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/dashboard/results_freshness.h"
#include "cubits/detached.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/overlay_dialog.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

QString freshnessText(const ResultsFreshness& freshness, const QString& what) {
    const QString time = freshness.takenAt.toString(QStringLiteral("HH:mm:ss"));
    if (freshness.connectionLost)
        return QStringLiteral("Connection lost \u2014 showing the %1 of %2").arg(what, time);
    return QStringLiteral("Updated %1").arg(time);
}

QLabel* freshnessLabel(const ResultsFreshness& freshness, const QString& what, QWidget* parent) {
    return styledLabel(freshnessText(freshness, what), roboto(14),
                       freshness.connectionLost ? AppColors::accent : AppColors::grey, QStringLiteral("freshnessNote"),
                       parent);
}

ResultsOutput ResultsPageFrame::outputFor(const QWidget* widget) {
    const ResultsPageFrame* page = widget ? enclosingWidget<ResultsPageFrame>(widget) : nullptr;
    return page ? page->output() : ResultsOutput::native();
}

ResultsPageFrame::ResultsPageFrame(const QString& objectName, QString areaName, QWidget* parent)
    : PageFrame(objectName, parent, kWidePageWidths), areaName_(std::move(areaName)) {}

void ResultsPageFrame::showFailure(const QString& message, bool setupHint, std::function<void()> refresh) {
    if (setupHint)
        showHint(message);
    else
        showError(message, std::move(refresh));
}

void ResultsPageFrame::showScreen(QWidget* screen, QLineEdit* filter, QListView* list) {
    // The filter stays as typed when the list is loaded again, and the list
    // where it was scrolled to (once the new one has its rows laid out).
    filter->setText(filter_);
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) { filter_ = text; });
    const int scrolled = list_ ? list_->verticalScrollBar()->value() : 0;
    list_ = list;
    // The list squeezes its texts first, and the area scrolls sideways only
    // below the screen's own least width.
    showContent(sidewaysArea(screen, areaName_, screen->minimumSizeHint().width()));
    if (scrolled > 0) {
        QScrollBar* bar = list->verticalScrollBar();
        const auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(bar, &QScrollBar::rangeChanged, list, [bar, scrolled, once](int, int maximum) {
            if (maximum <= 0)
                return;
            bar->setValue(std::min(scrolled, maximum));
            QObject::disconnect(*once);
        });
        bar->setValue(scrolled);
    }
}

void ResultsPageFrame::refreshWhileShown(const QString& eventId, std::function<QCoro::Task<>()> refresh) {
    const auto refreshIfFree = [this, refresh = std::move(refresh)] {
        if (refreshing_ || !shortcutMayAct(this))
            return;
        refreshing_ = true;
        auto steps = [](QPointer<ResultsPageFrame> page, std::function<QCoro::Task<>()> run) -> QCoro::Task<> {
            try {
                co_await run();
            } catch (const std::exception& error) {
                qDebug().noquote() << "reloading a results page failed:" << error.what();
            }
            if (page)
                page->refreshing_ = false;
        };
        const QPointer<ResultsPageFrame> page = this;
        QCoro::Task<> reload = steps(page, refresh);
        startDetached(std::move(reload), "reloading a results page");
    };
    auto* timer = new QTimer(this);
    timer->setInterval(resultsRefreshInterval());
    connect(timer, &QTimer::timeout, this, refreshIfFree);
    timer->start();
    connect(ScorecardOutbox::instance().get(), &ScorecardOutbox::eventCleared, this,
            [eventId, refreshIfFree](const QString& cleared) {
                if (cleared == eventId)
                    refreshIfFree();
            });
}
