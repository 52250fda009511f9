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

// Installs a vertical layout with zero margins, where Qt would otherwise add the style's own, so
// nested widgets don't drift inwards level by level. A widget holds one layout at a time, so call
// this once for each widget.
QVBoxLayout* column(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

DashboardContentWidget::DashboardContentWidget(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : PageFrame(QStringLiteral("dashboardContentWidget"), parent), cubit_(std::move(cubit)) {
    connect(cubit_.get(), &CubitBase::stateChanged, this, &DashboardContentWidget::redraw);
    redraw();
}

void DashboardContentWidget::redraw() {
    // A saved setting draws the overview anew: the focus stays on the
    // control that made it.
    rememberFocus();
    std::visit(overloaded{
                   [&](const DashboardPageInitialState&) { showLoading(); },
                   [&](const DashboardPageErrorState& error) {
                       std::weak_ptr<DashboardPageCubit> weak = cubit_;
                       showError(error.errorMessage, [weak] {
                           if (auto holder = weak.lock())
                               holder->reloadPage();
                       });
                   },
                   [&](const DashboardPageLoadedState& loaded) {
                       auto* screen = new DashboardContentScreen(loaded, cubit_);
                       showContent(sidewaysArea(screen, QStringLiteral("overviewScrollArea"), widths().narrowWidth));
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
    // Fetching comes last: the content widget is by then connected and has drawn the current
    // state, so it sees the changes the fetch brings, even any made before fetchData returns.
    cubit_->fetchData();
}

DashboardContent* DashboardContent::of(const QWidget* widget) {
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget())
        if (auto* page = qobject_cast<DashboardContent*>(at))
            return page;
    return nullptr;
}
