#include "standings_page.h"

#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "cubits/detached.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/desk_registration_dialog.h"
#include "pages/dashboard/widgets/participant_handlers.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_output.h"
#include "pages/dashboard/widgets/results_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

StandingsPage::StandingsPage(std::shared_ptr<StandingsPageCubit> cubit, EventDetails eventDetails, QWidget* parent)
    : ResultsPage(
          cubit, QStringLiteral("standingsPage"), QStringLiteral("standingsScrollArea"),
          [cubit, name = eventDetails.name, end = eventDetails.endDate](const StandingsPageLoadedState& loaded) {
              return new StandingsScreen(loaded, cubit, name, end);
          },
          parent) {}

namespace {

// "Export all categories": the standings of every category, asked anew,
// as one CSV file and one PDF. A failed load is said over the page.
QCoro::Task<> exportEveryCategory(QPointer<QWidget> context, std::shared_ptr<StandingsPageCubit> holder,
                                  QString eventName, QDateTime eventEnd, SaveFileChooser choose) {
    QList<CategoryStandings> all;
    std::optional<QString> failure;
    try {
        all = co_await holder->allStandings();
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!context)
        co_return;
    if (failure) {
        const QString said = QStringLiteral("Export failed!\n") + *failure;
        co_await responseDialog(context, said, 200);
        co_return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QList<ResultsTable> tables;
    tables.reserve(all.size());
    for (const CategoryStandings& standings : all)
        tables << ResultsTable::ofStandings(eventName, standings.category, standings.participants)
                      .madeAtTime(now, eventEnd);
    co_await exportAllCategories(context, std::move(tables), std::move(choose));
}

} // namespace

StandingsScreen::StandingsScreen(const StandingsPageLoadedState& state, std::shared_ptr<StandingsPageCubit> cubit,
                                 QString eventName, QDateTime eventEnd, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("standingsScreen"));
    auto* column = new QVBoxLayout(this);
    // 20 of margin at both sides, as every page has; the rows keep 10 of
    // their own on the right.
    column->setContentsMargins(20, 0, 20 - ParticipantRowDelegate::kRightSpace, 0);
    column->setSpacing(0);

    QStringList names;
    for (const Category& category : state.categories)
        names << category.name;
    std::weak_ptr<StandingsPageCubit> weak = cubit;
    const QList<Category> categories = state.categories;
    selector_ = new ResultsSelector(
        QStringLiteral("Category"), QStringLiteral("Categories"), state.selectedCategory.name, names, {30, 0},
        [weak, categories](int index) {
            if (auto holder = weak.lock())
                holder->setSelectedCategory(categories.at(index));
        },
        this);
    selector_->setObjectName(QStringLiteral("categorySelector"));
    column->addSpacing(30);
    column->addWidget(selectorCaption(QStringLiteral("Select a category"), selector_, this));
    column->addSpacing(6);

    // The list as the page shows it at the moment of a press, and the
    // dialogs of the page this screen is in.
    const auto shown = [weak, eventName, eventEnd, screen = QPointer<StandingsScreen>(this)] {
        auto holder = weak.lock();
        const auto* loaded = holder ? holder->as<StandingsPageLoadedState>() : nullptr;
        if (!loaded || !screen || !screen->list_)
            return ResultsTable{};
        const ResultsTable table = ResultsTable::ofStandings(eventName, loaded->selectedCategory, loaded->participants)
                                       .madeAtTime(QDateTime::currentDateTime(), eventEnd);
        return rowsShownBy(*screen->list_, table);
    };
    QPointer<QWidget> self = this;
    const auto output = [self] { return ResultsPageFrame::outputFor(self); };
    column->addLayout(selectorRow(selector_, resultsOutputButtons(shown, output, !state.participants.isEmpty(), this)));
    column->addSpacing(6);
    // Every category at once, for the notice board; the search does not
    // apply to it. On the line of the list's time, at its right end: beside
    // the other two it would not fit the narrowest window.
    auto* all = new IconTextButton(
        QStringLiteral("Export all categories"), 200, 32, AppColors::grey, AppIcon::Download,
        [weak, self, eventName, eventEnd] {
            auto holder = weak.lock();
            if (!holder || !self || !holder->is<StandingsPageLoadedState>())
                return;
            SaveFileChooser choose = ResultsPageFrame::outputFor(self).chooseSaveFile;
            QWidget* page = enclosingWidget<ResultsPageFrame>(self);
            const QPointer<QWidget> context = page ? page : self.data();
            QCoro::Task<> run = exportEveryCategory(context, holder, eventName, eventEnd, std::move(choose));
            startDetached(std::move(run), "exporting every category");
        },
        this);
    all->setObjectName(QStringLiteral("exportAllCategoriesButton"));
    auto* timeLine = new QHBoxLayout;
    timeLine->setContentsMargins(0, 0, ParticipantRowDelegate::kRightSpace, 0);
    timeLine->addWidget(freshnessLabel(state.freshness, QStringLiteral("standings"), this), 0, Qt::AlignBottom);
    timeLine->addStretch(1);
    timeLine->addWidget(all);
    column->addLayout(timeLine);
    column->addSpacing(8);

    QPointer<QWidget> page = this;
    list_ = new ParticipantListView(
        100,
        [page, weak, eventName](int row) {
            auto holder = weak.lock();
            const auto* loaded = holder ? holder->as<StandingsPageLoadedState>() : nullptr;
            if (!loaded || row < 0 || row >= loaded->participants.size())
                return;
            const Participant participant = loaded->participants.at(row);
            openParticipant(page, holder, participant, eventName);
        },
        this);
    list_->setObjectName(QStringLiteral("standingsList"));
    list_->setAccessibleName(QStringLiteral("Standings"));
    list_->rows()->setRows(ResultsTable::ofStandings(eventName, state.selectedCategory, state.participants).rows);
    list_->setEmptyText(QStringLiteral("No participants in this category yet."));
    filter_ = participantFilterBox(list_, this);
    // The desk's sign-up of walk-ins, over the page (which outlives this
    // screen's reloads).
    auto* add = new IconTextButton(
        QStringLiteral("Add participant"), 170, 32, AppColors::grey, AppIcon::Add,
        [weak, self] {
            auto holder = weak.lock();
            const auto* loaded = holder ? holder->as<StandingsPageLoadedState>() : nullptr;
            QWidget* page = self ? enclosingWidget<ResultsPageFrame>(self) : nullptr;
            if (!loaded || !page)
                return;
            const QPointer<QWidget> context = page;
            const QList<Category> categories = loaded->categories;
            const Category shown = loaded->selectedCategory;
            QCoro::Task<> run = deskRegistrationDialog(context, holder, categories, shown);
            startDetached(std::move(run), "the desk registration");
        },
        this);
    add->setObjectName(QStringLiteral("addParticipantButton"));
    addParticipantList(column, filter_, list_, this, add);
}
