// The results pages as a desk laptop and a small screen show them: the event
// dashboard with its side menu open in an 800 x 600 and a 1280 x 800 window,
// against the scripted backend with a category of 21 climbers whose ranks
// reach two digits. What is checked is what a reader loses when it goes
// wrong: texts cut that would fit, points or outcomes pushed out of sight,
// the page's margin, the participant dialog's foot, and what an empty list
// says.
// TOPOUT_SNAPSHOT_DIR=DIR keeps a PNG of each page and size for a look.
#include "activity/activity_log.h"
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/dashboard_menu_pages/activity_page.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "signed_in_home.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(DashboardMenuItem)

namespace {

QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}

QJsonObject summary() {
    return {{"success", "true"},
            {"data", QJsonObject{{"name", "Spring Bouldering Cup"},
                                 {"start_date", "2026-12-01 10:00"},
                                 {"end_date", "2026-12-02 18:00"},
                                 {"requires_checkin", "1"},
                                 {"published", "1"},
                                 {"categories", QJsonArray{}},
                                 {"routes", QJsonArray{}},
                                 {"scoring_type", "2"},
                                 {"scoring_type_name", "Lead"}}}};
}

QJsonArray categories() {
    QJsonArray found;
    for (const char* name : {"Women", "Men", "Youth"})
        found.append(QJsonObject{{"id", QString::number(found.size() + 1)},
                                 {"event_id", "7"},
                                 {"name", name},
                                 {"description", ""},
                                 {"fee", "10"},
                                 {"seats", "40"}});
    return found;
}

// 21 climbers with the e-mails and phone numbers of a real sign-up sheet.
QJsonArray climbers(const char* lastKey) {
    const QStringList names{"Eva Kovac",     "Lena Costa",  "Alina Dumitrescu", "Ana Berger",    "Irina Novak",
                            "Ana Popescu",   "Alina Nagy",  "Lena Rossi",       "Eva Ilies",     "Clara Varga",
                            "Elena Ionescu", "Daria Marin", "Raluca Stan",      "Maria Lupu",    "Maria Muller",
                            "Elena Szabo",   "Raluca Toth", "Ioana Georgescu",  "Mara Petrescu", "Sofia Radu",
                            "Bianca Ene"};
    QJsonArray found;
    for (int i = 0; i < names.size(); ++i) {
        QString email = names[i].toLower().replace(' ', '.') + QString::number(10 + i) + "@example.com";
        QJsonObject row{{"ranking", QString::number(i + 1)},
                        {"user_id", QString::number(100 + i)},
                        {"participant_name", names[i]},
                        {"participant_email", email},
                        {"participant_phone", QStringLiteral("+40 7680591%1").arg(10 + i)}};
        if (QByteArray(lastKey) == "total_points_verbose")
            row[lastKey] = QStringLiteral("%1 points").arg(6360 - 200 * i);
        else
            row[lastKey] = QStringLiteral("2026-12-14 21:%1:07").arg(10 + i);
        if (QByteArray(lastKey) == "timestamp")
            row["milestone_id"] = "1";
        found.append(row);
    }
    return found;
}

QJsonObject detail() {
    QJsonArray routes;
    for (int i = 1; i <= 8; ++i)
        routes.append(QJsonObject{{"id", QString::number(i)},
                                  {"name", QStringLiteral("Boulder %1").arg(i)},
                                  {"color", "231,180,1"},
                                  {"color_name", "Yellow"},
                                  {"status", i % 2 ? "flashed" : "completed"},
                                  {"points_scored", "100"},
                                  {"points_scored_verbose", "100"},
                                  {"timestamp", QStringLiteral("2026-12-14 21:0%1").arg(i)}});
    return {
        {"success", "true"},
        {"data", QJsonObject{{"category_id", "1"},
                             {"category_name", "Women"},
                             {"scoreboard", QJsonObject{{"ranking", "1"}, {"total_points", "800"}, {"routes", routes}}},
                             {"milestones", QJsonArray{}}}}};
}

void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The right edge of `widget` in the window's coordinates.
int rightInWindow(const QWidget* widget, const QRect& inWidget) {
    return widget->mapTo(widget->window(), inWidget.topRight()).x();
}

// The x of the leftmost pixel in `area` of `image` that is brighter than
// the backgrounds (text), or -1.
int firstTextX(const QImage& image, const QRect& area) {
    const qreal ratio = image.devicePixelRatio();
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(int(x * ratio), int(y * ratio))) > 110)
                return x - area.left();
    return -1;
}

} // namespace

class TestResultsLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    QPointer<Dashboard> dashboard;
    QTemporaryDir logDir;
    std::shared_ptr<ActivityLog> log;

    void openDashboard(QSize size) {
        home = std::make_unique<SignedInHome>(*backend);
        home->window->resize(size);
        home->screen->setGeometry(QRect(QPoint(), size));
        dashboard = new Dashboard(DashboardHomePageCubit::create("7", home->auth), home->screen);
        dashboard->setGeometry(home->screen->rect());
        dashboard->show();
        QTRY_VERIFY(dashboard->content()->screen());
    }
    template <class T = QWidget> T* shown(const QString& name = QString()) const {
        for (T* found : dashboard->findChildren<T*>(name))
            if (found->isVisible())
                return found;
        return nullptr;
    }
    void openPage(DashboardMenuItem item) { click(dashboard->content()->screen()->sideMenu()->entry(item)); }
    QWidget* pageBox() const { return dashboard->content()->screen()->pageBox(); }
    // The left edge of `widget` from the left of the page's box.
    int leftInPage(const QWidget* widget) const { return widget->mapTo(pageBox(), QPoint(0, 0)).x(); }

    static QString sizeName(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        QVERIFY(logDir.isValid());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        backend->setJson("get_event_summary", summary());
        backend->setJson("get_categories", list(categories()));
        backend->setJson("standings", list(climbers("total_points_verbose")));
        backend->setJson("get_milestones", list({QJsonObject{{"id", "1"},
                                                             {"event_id", "7"},
                                                             {"milestone_type_id", "1"},
                                                             {"name", "Ten tops"},
                                                             {"parameter", "10"}}}));
        backend->setJson("milestone_standings", list(climbers("timestamp")));
        backend->setJson("participant_details", detail());
        log = std::make_shared<ActivityLog>(
            logDir.filePath(QStringLiteral("activity-%1.sqlite").arg(QTest::currentDataTag())));
        ActivityLog::setInstance(log);
    }
    void cleanup() {
        delete dashboard;
        home.reset();
        ActivityLog::setInstance(nullptr);
    }

    // Where a row's texts go for a given width: whole where they fit, the
    // name and the e-mail giving way first, the rank and the last text
    // never, and nothing past the row's end while the least widths fit.
    void rowColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("everythingWhole");
        QTest::addColumn<bool>("phoneWhole");
        QTest::newRow("wide") << 1050 << true << true;
        QTest::newRow("just the usual widths") << 780 << true << true;
        QTest::newRow("small window") << 580 << false << true;
        QTest::newRow("tiny") << 420 << false << false;
    }
    void rowColumns() {
        QFETCH(int, width);
        QFETCH(bool, everythingWhole);
        QFETCH(bool, phoneWhole);
        // Two-digit ranks, a long name and e-mail, a phone wider than 100.
        const ParticipantRowNeeds needs{20, 140, 230, 118, 86};
        const ParticipantRowColumns at = participantRowColumns(width, needs, 100);
        QCOMPARE(at.rank.width, needs.rank);
        QCOMPARE(at.name.x, at.rank.x + needs.rank + 18);
        QVERIFY(at.last.width >= needs.last);
        QCOMPARE(at.last.x + at.last.width, std::max(width - 10, at.phone.x + at.phone.width + 12 + at.last.width));
        QCOMPARE(at.name.width >= needs.name && at.email.width >= needs.email, everythingWhole);
        QCOMPARE(at.phone.width >= needs.phone, phoneWhole);
        QVERIFY(at.name.width >= 80 && at.email.width >= 100 && at.phone.width >= 60);
        if (everythingWhole) {
            QVERIFY(at.name.width >= 150 && at.email.width >= 250);
            QVERIFY(at.last.x + at.last.width <= width - 10);
        } else {
            // Squeezed: the e-mail gave more than the name.
            QVERIFY(250 - at.email.width >= 150 - at.name.width);
        }
        QVERIFY(at.name.x + at.name.width < at.email.x && at.email.x + at.email.width < at.phone.x &&
                at.phone.x + at.phone.width < at.last.x);
    }

    // The widths come from the font asked for, also when the same texts were
    // measured in another font before, and from every row's text.
    void rowNeedsFollowTheFont() {
        const QList<ParticipantRow> rows{
            {"1", "7", "Ana Pop", "ana@example.com", "+40 1", "100 points"},
            {"10", "8", "Wolfgang Amadeus Wawrinka", "w@example.com", "+40 740 000 001", "5"},
            {"2", "9", "Ștefan Țăran", "stefan.taran@example.com", "", "90 points"}};
        for (const QFont& font : {appFont("Roboto", 16), appFont("Roboto", 24), appFont("Roboto", 16)}) {
            const QFontMetrics metrics(font);
            const auto widest = [&](QString ParticipantRow::*column) {
                int width = 0;
                for (const ParticipantRow& row : rows)
                    width = std::max(width, metrics.horizontalAdvance(row.*column) + 1);
                return width;
            };
            const ParticipantRowNeeds needs = ParticipantRowNeeds::of(rows, font);
            QCOMPARE(needs.rank, widest(&ParticipantRow::ranking));
            QCOMPARE(needs.name, widest(&ParticipantRow::name));
            QCOMPARE(needs.email, widest(&ParticipantRow::email));
            QCOMPARE(needs.phone, widest(&ParticipantRow::phone));
            QCOMPARE(needs.last, widest(&ParticipantRow::last));
        }
    }

    // Both results lists at both sizes: 20 of margin, no sideways scrolling,
    // the last text (points or time) whole and in sight, and at the larger
    // size every text whole. The ranks 9 and 10 begin the names at one x.
    // A window where everything fits shows no sideways scroll bar: a bar
    // with nothing to scroll would be a white stripe along the page.
    void noSidewaysBarWhereEverythingFits_data() {
        QTest::addColumn<DashboardMenuItem>("page");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
            QTest::addRow("overview %s", qPrintable(sizeName(size))) << DashboardMenuItem::dashboard << size;
            QTest::addRow("categories %s", qPrintable(sizeName(size))) << DashboardMenuItem::categories << size;
            QTest::addRow("standings %s", qPrintable(sizeName(size))) << DashboardMenuItem::standings << size;
            QTest::addRow("activity %s", qPrintable(sizeName(size))) << DashboardMenuItem::activity << size;
        }
    }
    void noSidewaysBarWhereEverythingFits() {
        QFETCH(DashboardMenuItem, page);
        QFETCH(QSize, size);
        openDashboard(size);
        openPage(page);
        if (page == DashboardMenuItem::activity)
            QTRY_VERIFY(shown<ActivityPage>()); // an empty log: a text alone
        else
            QTRY_VERIFY(shown<QAbstractScrollArea>());
        QTest::qWait(50); // laid out
        for (QAbstractScrollArea* area : dashboard->findChildren<QAbstractScrollArea*>())
            if (area->isVisible())
                QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(area->objectName()));
    }

    void resultsLists_data() {
        QTest::addColumn<DashboardMenuItem>("page");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
            QTest::addRow("standings %s", qPrintable(sizeName(size))) << DashboardMenuItem::standings << size;
            QTest::addRow("milestones reached %s", qPrintable(sizeName(size)))
                << DashboardMenuItem::milestones_reached << size;
        }
    }
    void resultsLists() {
        QFETCH(DashboardMenuItem, page);
        QFETCH(QSize, size);
        openDashboard(size);
        openPage(page);
        QTRY_VERIFY(shown<ParticipantListView>());
        ParticipantListView* view = shown<ParticipantListView>();
        QTRY_COMPARE(view->shownRowCount(), 21);
        QTest::qWait(50); // laid out

        QCOMPARE(leftInPage(view), 20);
        QCOMPARE(leftInPage(shown<QWidget>("participantFilter")), 20);
        auto* sideways = shown<QScrollArea>(page == DashboardMenuItem::standings ? "standingsScrollArea"
                                                                                 : "milestonesReachedScrollArea");
        QVERIFY(sideways);
        QCOMPARE(sideways->horizontalScrollBar()->maximum(), 0);

        const ParticipantRowDelegate* rows = view->rowDelegate();
        const ParticipantRowColumns& columns = rows->columns();
        const QFontMetrics metrics(appFont("Roboto", 16));
        const ParticipantRowNeeds needs = ParticipantRowNeeds::of(view->rows()->rows(), appFont("Roboto", 16));
        // The last text whole, as painted, and its right edge inside the
        // window.
        QVERIFY(columns.last.width >= needs.last);
        const auto whole = [&](const QString& text, int width) {
            return metrics.elidedText(text, Qt::ElideRight, width) == text;
        };
        for (const ParticipantRow& row : view->rows()->rows()) {
            QVERIFY2(whole(row.last, columns.last.width), qPrintable(row.last));
            QVERIFY2(whole(row.ranking, columns.rank.width), qPrintable(row.ranking));
            if (size.width() >= 1280)
                QVERIFY2(whole(row.name, columns.name.width) && whole(row.email, columns.email.width) &&
                             whole(row.phone, columns.phone.width),
                         qPrintable(row.name));
        }
        const QRect lastCell(view->rowRect(0).left() + columns.last.x, 0, columns.last.width, 1);
        QVERIFY2(rightInWindow(view->viewport(), lastCell) < size.width(),
                 qPrintable(QString::number(rightInWindow(view->viewport(), lastCell))));
        QVERIFY(columns.rank.width >= needs.rank);
        if (size.width() >= 1280) {
            QVERIFY(columns.name.width >= needs.name);
            QVERIFY(columns.email.width >= needs.email);
            QVERIFY(columns.phone.width >= needs.phone);
        } else {
            // The phone keeps its number; the name and the e-mail gave way.
            QVERIFY(columns.phone.width >= needs.phone);
        }
        snapshot(home->window.get(),
                 (page == DashboardMenuItem::standings ? QStringLiteral("standings_") : QStringLiteral("reached_")) +
                     sizeName(size));
    }

    // The activity page at both sizes, the log alone and with the server's
    // record merged in: its outcome and detail columns in sight without
    // scrolling sideways, each header over its cells.
    void activityColumns_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("merged");
        for (const bool merged : {false, true}) {
            QTest::addRow("800x600%s", merged ? " merged" : "") << QSize(800, 600) << merged;
            QTest::addRow("1280x800%s", merged ? " merged" : "") << QSize(1280, 800) << merged;
        }
    }
    void activityColumns() {
        QFETCH(QSize, size);
        QFETCH(bool, merged);
        const auto change = [](int id, const char* kind, const char* actor, const char* before, const char* after) {
            return QJsonObject{{"id", QString::number(id)},
                               {"at", QString("2026-12-14 21:1%1:30").arg(id)},
                               {"actor_kind", kind},
                               {"actor", actor},
                               {"action", "line"},
                               {"participant_id", "102"},
                               {"participant_name", "Alina Dumitrescu"},
                               {"route_id", "5"},
                               {"route_name", "Boulder 12"},
                               {"before", before},
                               {"after", after}};
        };
        if (merged)
            backend->setJson("get_event_changes", list({change(1, "judge", "Judge 2", "Not climbed", "Top"),
                                                        change(3, "desk", "Desk", "Top", "Flash"),
                                                        change(5, "climber", "Alina Dumitrescu", "Flash", "Top")}));
        else
            backend->setReply("get_event_changes", rawReply(404, "{}"));
        const QStringList outcomes{"done", "refused", "failed"};
        for (int i = 0; i < 6; ++i) {
            ActivityRecord record;
            record.time = QDateTime(QDate(2026, 12, 14), QTime(21, 10 + i, 7));
            record.userId = "17";
            record.userName = "Ana Admin";
            record.eventId = "7";
            record.action = i % 2 ? QStringLiteral("Reject route") : QStringLiteral("Move to category");
            record.participant = QStringLiteral("Alina Dumitrescu (#%1)").arg(102 + i);
            record.detail = i % 2 ? QStringLiteral("Boulder 12") : QStringLiteral("Women \u2192 Men");
            const qint64 id = log->begin(record);
            log->finish(id, i % 3 == 0 ? ActivityOutcome::done
                                       : (i % 3 == 1 ? ActivityOutcome::refused : ActivityOutcome::failed));
        }
        openDashboard(size);
        openPage(DashboardMenuItem::activity);
        QTRY_VERIFY(shown<QTableView>("activityTable"));
        auto* table = shown<QTableView>("activityTable");
        QTRY_COMPARE(qobject_cast<ActivityModel*>(table->model())->isMerged(), merged);
        QTest::qWait(50);
        snapshot(home->window.get(),
                 QStringLiteral("activity_") + sizeName(size) + (merged ? QStringLiteral("_merged") : QString()));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QHeaderView* header = table->horizontalHeader();
        const int outcome = header->count() - 1;
        QVERIFY(header->sectionViewportPosition(outcome) + header->sectionSize(outcome) <= table->viewport()->width());
        // No column cuts its longest text at the larger size; at the smaller
        // one the outcome and the time stay whole.
        const QFontMetrics metrics(table->font());
        for (int column = 0; column < header->count(); ++column) {
            int widest = 0;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                widest =
                    std::max(widest, metrics.horizontalAdvance(table->model()->index(row, column).data().toString()));
            const bool mustFit = size.width() >= 1280 || column == 0 || column == outcome;
            if (mustFit)
                QVERIFY2(header->sectionSize(column) >= widest + 16, qPrintable(QString::number(column)));
        }
        // Header texts and cell texts begin at the same x.
        const QImage headerImage = header->viewport()->grab().toImage();
        const QImage cells = table->viewport()->grab().toImage();
        for (int column = 0; column < header->count(); ++column) {
            const int left = header->sectionViewportPosition(column);
            const QRect headerCell(left, 0, header->sectionSize(column), header->height());
            const QRect firstCell = table->visualRect(table->model()->index(0, column));
            QVERIFY2(qAbs(firstTextX(headerImage, headerCell) - firstTextX(cells, firstCell)) <= 2,
                     qPrintable(QString::number(column)));
        }
        if (merged)
            return;
        QCOMPARE(table->model()->index(0, 4).data().toString(), QString("Boulder 12"));
        QCOMPARE(table->model()->index(1, 4).data().toString(), QString("Women \u2192 Men"));
    }

    // The participant dialog opened from the standings fits the window, its
    // close control and its foot in sight; the times of the card are whole.
    void participantDialogFits_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void participantDialogFits() {
        QFETCH(QSize, size);
        openDashboard(size);
        openPage(DashboardMenuItem::standings);
        QTRY_VERIFY(shown<ParticipantListView>());
        ParticipantListView* view = shown<ParticipantListView>();
        QTRY_COMPARE(view->shownRowCount(), 21);
        view->openShownRow(0);
        QWidget* panel = nullptr;
        QTRY_VERIFY((panel = home->window->findChild<QWidget*>("participantDetailPanel")) && panel->isVisible());
        QTest::qWait(50);
        const QRect inWindow(panel->mapTo(home->window.get(), QPoint(0, 0)), panel->size());
        QVERIFY2(inWindow.bottom() < size.height(), qPrintable(QString::number(inWindow.bottom())));
        QVERIFY(inWindow.top() >= 0);
        auto* time = panel->findChild<QLabel*>("routeTime0");
        QVERIFY(time);
        QCOMPARE(time->text(), QString("14.12.2026 21:01"));
        QVERIFY(time->width() >= time->fontMetrics().horizontalAdvance(time->text())); // not cut
        snapshot(home->window.get(), QStringLiteral("participant_") + sizeName(size));
    }

    // An empty list says so, as a text a screen reader reads too.
    void emptyLists_data() {
        QTest::addColumn<DashboardMenuItem>("page");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("no one in the category") << DashboardMenuItem::standings << "standings"
                                                << "No participants in this category yet.";
        QTest::newRow("no one reached the milestone") << DashboardMenuItem::milestones_reached << "milestone_standings"
                                                      << "No one has reached this milestone yet.";
    }
    void emptyLists() {
        QFETCH(DashboardMenuItem, page);
        QFETCH(QString, operation);
        QFETCH(QString, text);
        backend->setJson(operation, list({}));
        openDashboard(QSize(1280, 800));
        openPage(page);
        QTRY_VERIFY(shown<QLabel>("participantListStatus"));
        QCOMPARE(shown<QLabel>("participantListStatus")->text(), text);
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(shown<QLabel>("participantListStatus"));
        QCOMPARE(status->text(QAccessible::Name), text);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shown<ParticipantListView>());
        QCOMPARE(list->text(QAccessible::Description), text);
        QCOMPARE(list->childCount(), 0);
    }
};

QTEST_MAIN(TestResultsLayout)
#include "test_results_layout.moc"
