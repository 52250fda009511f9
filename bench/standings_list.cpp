// The standings with 5,000 participants beside a bare QTableView showing the
// same five texts per row (the yardstick), measured in the same run:
//   - from the reply (the loaded standings handed to the screen, or the
//     table model reset) to the first painted frame of the rows, for a
//     reload of the people shown before (what every refresh is) and for
//     5,000 people none of whose texts the process has shown yet;
//   - the frame times while scrolling down 96 pixels (three rows) a frame;
//   - from typing a search (the whole text at once) to the painted frame of
//     the rows found, for three searches and back to all rows; the
//     yardstick filters through a QSortFilterProxyModel on every column,
//     matching case-insensitively (the page also ignores accents).
// Each run gives one first frame and, of its scroll frames, their median and
// 95th percentile; each figure is printed as a table row (bench/figures.h):
// median (min–max) over the runs of both sides and of the run-by-run ratio.
//
//   standings_list [RUNS]
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "figures.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_list.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kParticipants = 5000;
constexpr int kScrollSteps = 300;
constexpr int kScrollStep = 96;

// The reply; a `crowd` other than 0 gives other people, whose texts differ
// from every other crowd's.
QList<Participant> participants(int crowd = 0) {
    QList<Participant> all;
    all.reserve(kParticipants);
    const QString tag = crowd == 0 ? QString() : QStringLiteral(" %1").arg(crowd);
    for (int i = 1; i <= kParticipants; ++i)
        all.append(Participant{QString::number(i), QString::number(1000 + i),
                               QStringLiteral("Climber Number %1").arg(i) + tag,
                               QStringLiteral("climber.%1%2@example.com").arg(i).arg(crowd),
                               QStringLiteral("+40 7%1 %2").arg(40 + crowd).arg(i, 6, 10, QLatin1Char('0')),
                               QStringLiteral("%1 pts").arg(100000 - i * 7 + crowd)});
    return all;
}

// The yardstick's model: the same texts, one column each.
class BareModel : public QAbstractTableModel {
public:
    void setParticipants(QList<Participant> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const Participant& p = rows_.at(index.row());
        switch (index.column()) {
        case 0:
            return p.ranking;
        case 1:
            return p.participantName;
        case 2:
            return p.participantEmail;
        case 3:
            return p.participantPhone;
        default:
            return p.totalPointsVerbose;
        }
    }

private:
    QList<Participant> rows_;
};

// Notes each paint of the watched viewport.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the event loop until `watch` saw a paint; the time it took.
double untilPainted(PaintWatch& watch, QElapsedTimer& clock) {
    while (!watch.painted)
        QCoreApplication::processEvents();
    // The paint runs inside the update it was delivered with; processEvents
    // has returned once that update (paint and flush) is over.
    return clock.nsecsElapsed() / 1e6;
}

struct Shown {
    QWidget* content = nullptr;
    QAbstractScrollArea* view = nullptr;
    std::function<void(const QString&)> search;
};

const QStringList kSearches{QStringLiteral("climber.4"), QStringLiteral("4999"), QStringLiteral("740 0012"), QString()};

// One value per run.
struct Figures {
    std::vector<double> firstFrame;
    std::vector<double> frameMedian;
    std::vector<double> frameP95;
    std::vector<double> search; // median of a run's searches
};

double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(std::min(values.size() - 1, values.size() * 95 / 100));
}

// One run: builds the content from the reply in `host`, times its first
// frame, then the scrolling frames.
void measure(QWidget* host, const std::function<Shown()>& build, Figures& figures) {
    PaintWatch watch;
    QElapsedTimer clock;
    clock.start();
    Shown shown = build();
    shown.view->viewport()->installEventFilter(&watch);
    host->layout()->addWidget(shown.content);
    figures.firstFrame.push_back(untilPainted(watch, clock));

    QScrollBar* bar = shown.view->verticalScrollBar();
    std::vector<double> frames;
    frames.reserve(kScrollSteps);
    for (int step = 0; step < kScrollSteps; ++step) {
        watch.painted = false;
        clock.restart();
        bar->setValue(bar->value() + kScrollStep);
        frames.push_back(untilPainted(watch, clock));
    }
    figures.frameMedian.push_back(bench::spread(frames).median);
    figures.frameP95.push_back(percentile95(std::move(frames)));

    bar->setValue(0);
    QCoreApplication::processEvents();
    std::vector<double> searches;
    for (const QString& text : kSearches) {
        watch.painted = false;
        clock.restart();
        shown.search(text);
        searches.push_back(untilPainted(watch, clock));
    }
    figures.search.push_back(bench::spread(searches).median);
    delete shown.content;
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    loadApplicationFonts();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QList<Participant> reply = participants();

    QList<Category> categories;
    for (int i = 1; i <= 6; ++i)
        categories.append(Category{QString::number(i), "1", QStringLiteral("Category %1").arg(i), "", "", ""});

    QWidget host;
    host.resize(1200, 900);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    host.show();
    while (!host.isVisible() || !host.windowHandle() || !host.windowHandle()->isExposed())
        QCoreApplication::processEvents();

    // The page's path: the loaded state's standings drawn by the screen.
    const auto screenOf = [&](const QList<Participant>& shown) {
        const StandingsPageLoadedState loaded{categories, categories.first(), shown};
        auto* screen = new StandingsScreen(loaded, nullptr, QStringLiteral("Bench Cup"));
        return Shown{screen, screen->list(), [screen](const QString& text) { screen->filterBox()->setText(text); }};
    };
    const auto standings = [&]() { return screenOf(reply); };
    // People never shown before: each run another crowd.
    int crowd = 0;
    const auto newcomers = [&]() { return screenOf(participants(++crowd)); };
    // The yardstick: a bare table over the same texts.
    const auto bare = [&]() {
        auto* view = new QTableView;
        auto* model = new BareModel;
        model->setParent(view);
        auto* found = new QSortFilterProxyModel(view);
        found->setSourceModel(model);
        found->setFilterKeyColumn(-1);
        found->setFilterCaseSensitivity(Qt::CaseInsensitive);
        view->setModel(found);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(32);
        // Rows across the view, as the list's: the pointer is over them too.
        view->horizontalHeader()->setStretchLastSection(true);
        model->setParticipants(reply);
        return Shown{view, view, [found](const QString& text) { found->setFilterFixedString(text); }};
    };

    Figures ours;
    Figures fresh;
    Figures yardstick;
    measure(&host, bare, yardstick); // warm-up, both
    measure(&host, standings, ours);
    ours = {};
    yardstick = {};
    for (int run = 0; run < runs; ++run) {
        measure(&host, bare, yardstick);
        measure(&host, standings, ours);
    }
    // After the others, which would find the texts of the people they show
    // forgotten once enough newcomers have come.
    for (int run = 0; run < runs; ++run)
        measure(&host, newcomers, fresh);

    std::printf("\nStandings page with %d participants beside a bare QTableView over the same texts (median of %d; "
                "%d scroll frames of %d px a run)\n\n",
                kParticipants, runs, kScrollSteps, kScrollStep);
    bench::printTableHeader();
    bench::printTableRow("(c) reply to first painted frame, the people shown before", ours.firstFrame,
                         yardstick.firstFrame, "ms", 2);
    bench::printTableRow("reply to first painted frame, 5,000 people not shown yet", fresh.firstFrame,
                         yardstick.firstFrame, "ms", 2);
    bench::printTableRow("scroll frame, median of a run", ours.frameMedian, yardstick.frameMedian, "ms", 3);
    bench::printTableRow("scroll frame, 95th percentile of a run", ours.frameP95, yardstick.frameP95, "ms", 3);
    bench::printTableRow("search to painted frame, median of a run", ours.search, yardstick.search, "ms", 2);
    return 0;
}
