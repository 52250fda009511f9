// The routes of the demo event against the reference backend: a new route
// gets a colour, categories and points and reads back so; the batch fill
// sets two colours' points; the new route is deleted, and a route that
// participants logged cannot be.
#include "await_task.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "signed_in_server.h"

#include <QtTest>

namespace {
// Takes one new route through its whole life and uses the demo event's own routes as the control
// group. Edits are made on the page's rows, sent with saveRoute(), and checked only after a
// reload, so that the values compared come from the backend. Rows are addressed by index before
// the reload and by id through byId() after it. The batch fill then works on whole colours, and
// the final count shows that the added route went and the logged one stayed.
const RouteModel* byId(const RoutesPageLoadedState& state, const QString& id) {
    for (const RouteModel& route : state.routes())
        if (route.id == id)
            return &route;
    return nullptr;
}
} // namespace

class TestRoutesEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void addSaveBatchFillDelete() {
        SignedInServer e2e;
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));

        auto page = RoutesPageCubit::create("1", e2e.session, e2e.storage);
        awaitTask(page->fetchData());
        const auto* loaded = page->as<RoutesPageLoadedState>();
        QVERIFY(loaded);
        QVERIFY(loaded->colors.size() >= 3);
        QVERIFY(loaded->categories.size() >= 2);
        const int before = loaded->routes().size();
        const QString logged = loaded->routes().first().id;
        // The logged route says how many climbers logged it; a change of its
        // top points reaches those who did not flash it.
        const RouteModel loggedRoute = loaded->routes().first();
        QVERIFY(loggedRoute.loggedBy.value_or(0) > 0);
        QVERIFY(loggedRoute.flashedBy && *loggedRoute.flashedBy <= *loggedRoute.loggedBy);
        RouteModel raised = loggedRoute;
        raised.points = QString::number(loggedRoute.points.toInt() + 50);
        const int reached = *loggedRoute.loggedBy - *loggedRoute.flashedBy;
        QCOMPARE(RoutesPageCubit::pointsChangeText(loggedRoute, raised).isEmpty(), reached == 0);

        // New, then a colour, two categories and points, saved.
        awaitTask(page->addNewRoutes());
        loaded = page->as<RoutesPageLoadedState>();
        QCOMPARE(loaded->routes().size(), before + 1);
        const int row = before;
        QCOMPARE(loaded->routes()[row].loggedBy, std::optional(0));
        // It starts like the route above it.
        QCOMPARE(loaded->routes()[row].categories, loaded->routes()[row - 1].categories);
        QCOMPARE(loaded->routes()[row].colorName, loaded->routes()[row - 1].colorName);
        const QString color = loaded->colors[2].name;
        page->updateRowColor(row, color);
        page->updateRowCategories(row, {loaded->categories[1], loaded->categories[0]});
        loaded = page->as<RoutesPageLoadedState>();
        RouteModel added = loaded->routes()[row];
        QVERIFY(awaitTask(page->saveRoute(added, added.colorName, "1", "Slab 9", "350", "420")).done());

        page->reloadPage("1");
        QTRY_VERIFY(page->is<RoutesPageLoadedState>());
        loaded = page->as<RoutesPageLoadedState>();
        const RouteModel* saved = byId(*loaded, added.id);
        QVERIFY(saved);
        QCOMPARE(saved->name, QString("Slab 9"));
        QCOMPARE(saved->colorName.toLower(), color.toLower());
        QCOMPARE(saved->points, QString("350"));
        QCOMPARE(saved->pointsWhenFlashed, QString("420"));
        // The route's categories as the server answers them, in the order chosen.
        QStringList savedCategories;
        for (const RouteCategory& category : saved->categories)
            savedCategories << category.id + u' ' + category.name;
        QCOMPARE(savedCategories, QStringList({loaded->categories[1].id + u' ' + loaded->categories[1].name,
                                               loaded->categories[0].id + u' ' + loaded->categories[0].name}));

        // Batch fill: the first two colours.
        QList<RouteModel> entries = awaitTask(page->retrieveColorRoutes(loaded->colors));
        entries[0].points = "111", entries[0].pointsWhenFlashed = "122";
        entries[1].points = "211", entries[1].pointsWhenFlashed = "222";
        QVERIFY(awaitTask(page->updateColorRoutes(entries)).isEmpty());
        QTRY_VERIFY(page->is<RoutesPageLoadedState>()); // the table after the last colour
        loaded = page->as<RoutesPageLoadedState>();
        int filled = 0;
        for (const RouteModel& route : loaded->routes()) {
            if (route.colorName.compare(entries[0].colorName, Qt::CaseInsensitive) == 0) {
                QCOMPARE(route.points, QString("111"));
                ++filled;
            } else if (route.colorName.compare(entries[1].colorName, Qt::CaseInsensitive) == 0) {
                QCOMPARE(route.pointsWhenFlashed, QString("222"));
                ++filled;
            }
        }
        QVERIFY(filled > 0);

        QVERIFY(awaitTask(page->deleteRoutes(added.id)).done());
        QCOMPARE(awaitTask(page->deleteRoutes(logged)).outcome, ChangeOutcome::refused);
        page->reloadPage("1");
        QTRY_VERIFY(page->is<RoutesPageLoadedState>());
        loaded = page->as<RoutesPageLoadedState>();
        QCOMPARE(loaded->routes().size(), before);
        QVERIFY(byId(*loaded, logged));
    }
};

QTEST_GUILESS_MAIN(TestRoutesEndToEnd)
#include "test_routes_e2e.moc"
