#include "dashboard_page.h"

#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/overview/dashboard_content_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QVBoxLayout* column(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

DashboardContentWidget::DashboardContentWidget(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("dashboardContentWidget"));
    auto* layout = column(this);
    scaffold_ = new PageScaffold(this);
    layout->addWidget(scaffold_);
    connect(cubit_.get(), &CubitBase::stateChanged, this, &DashboardContentWidget::redraw);
    redraw();
}

void DashboardContentWidget::redraw() {
    std::visit(overloaded{
                   [&](const DashboardPageInitialState&) { scaffold_->showLoading(); },
                   [&](const DashboardPageErrorState& error) {
                       std::weak_ptr<DashboardPageCubit> weak = cubit_;
                       scaffold_->showError(error.errorMessage, [weak] {
                           if (auto holder = weak.lock())
                               holder->reloadPage();
                       });
                   },
                   [&](const DashboardPageLoadedState& loaded) {
                       auto* area = new QScrollArea;
                       setUpPageScrollArea(area, QStringLiteral("overviewScrollArea"), Qt::Horizontal);
                       auto* screen = new DashboardContentScreen(loaded, cubit_);
                       area->setWidget(screen);
                       followWindowSize(area, [screen](const QSize& window) {
                           screen->setFixedWidth(window.width() < kNarrowWindow ? kNarrowWidth
                                                                                : window.width() - kWideMargin);
                       });
                       // A saved setting draws the overview anew: the focus stays
                       // on the control that made it.
                       if (shown_)
                           focus_.remember(shown_);
                       scaffold_->showContent(area);
                       shown_ = area;
                       focus_.restore(area);
                   },
               },
               cubit_->state());
}

DashboardContent::DashboardContent(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("dashboardOverview"));
    paintBlack(this);
    auto* layout = column(this);
    layout->addWidget(new DashboardContentWidget(cubit_, this));
    cubit_->fetchData();
}

DashboardContent* DashboardContent::of(const QWidget* widget) {
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget())
        if (auto* page = qobject_cast<DashboardContent*>(at))
            return page;
    return nullptr;
}
