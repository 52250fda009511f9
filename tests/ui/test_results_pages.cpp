// The standings and milestones reached pages offscreen against the scripted
// backend: the selector lists, the striped rows and what assistive
// technology reads of them, the error and empty views, a failed participant
// fetch, and the participant handlers of both pages with their messages and
// reloads in order.
#include "await_task.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/results_freshness.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "event_replies.h"
#include "network/backend_settings.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/rounded_panel.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_reached_page.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_handlers.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_selector.h"
#include "signed_in_home.h"
#include "snapshot.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

// Drives both results pages, and the participant handlers they share, through a real window
// against a backend with scripted replies. Before each data row a new signed-in home is built and
// the usual replies are put back; a test then overrides the replies it cares about, creates a page
// or a bare cubit, and waits with QTRY macros while the event loop runs. Checks look at widgets,
// at the requests the backend recorded and at the messages shown. The helpers below number their
// data so that a row's position gives its ids. Declaring the metatype lets a reply be a test data
// column.
Q_DECLARE_METATYPE(TestBackend::Reply)

namespace {
EventDetails eventNamed(const QString& name) {
    EventDetails event;
    event.name = name;
    return event;
}
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QJsonArray categories(int count) {
    QJsonArray found;
    for (int i = 1; i <= count; ++i)
        found.append(QJsonObject{{"id", QString::number(i)},
                                 {"event_id", "42"},
                                 {"name", QStringLiteral("Category %1").arg(i)},
                                 {"description", ""},
                                 {"fee", "10"},
                                 {"seats", "5"}});
    return found;
}
QJsonArray milestones(int count) {
    QJsonArray found;
    for (int i = 1; i <= count; ++i)
        found.append(QJsonObject{{"id", QString::number(i)},
                                 {"event_id", "42"},
                                 {"milestone_type_id", "1"},
                                 {"name", QStringLiteral("Milestone %1").arg(i)},
                                 {"parameter", "100"}});
    return found;
}
QJsonArray participants(int count) {
    QJsonArray found;
    for (int i = 1; i <= count; ++i)
        found.append(QJsonObject{{"ranking", QString::number(i)},
                                 {"user_id", QString::number(70 + i)},
                                 {"participant_name", QStringLiteral("Climber %1").arg(i)},
                                 {"participant_email", QStringLiteral("c%1@example.com").arg(i)},
                                 {"participant_phone", "0740"},
                                 {"total_points_verbose", QStringLiteral("%1 pts").arg(1000 - i)}});
    return found;
}
QJsonArray reached(int count) {
    QJsonArray found;
    for (int i = 1; i <= count; ++i)
        found.append(QJsonObject{{"ranking", QString::number(i)},
                                 {"user_id", QString::number(70 + i)},
                                 {"participant_name", QStringLiteral("Climber %1").arg(i)},
                                 {"participant_email", QStringLiteral("c%1@example.com").arg(i)},
                                 {"participant_phone", "0740"},
                                 {"milestone_id", "1"},
                                 {"timestamp", "2026-05-01 10:00"}});
    return found;
}
QJsonObject detail() {
    return {{"success", "true"},
            {"data", QJsonObject{{"category_id", "1"},
                                 {"category_name", "Category 1"},
                                 {"scoreboard",
                                  QJsonObject{{"ranking", "2"}, {"total_points", "300"}, {"routes", QJsonArray{}}}},
                                 {"milestones", QJsonArray{}}}}};
}
TestBackend::Reply outcomeReply(const QString& outcome) {
    if (outcome == "failed")
        return rawReply(500, "{}");
    if (outcome == "not offered") // a backend that predates the operation
        return rawReply(404, "{}");
    if (outcome == "saying why")
        return rawReply(200, jsonBody({{"success", "false"}, {"msg", "The participant has left the event."}}));
    return rawReply(200, jsonBody({{"success", outcome}}));
}
QCoro::Task<> outcomeIgnored(QCoro::Task<ChangeResult> task) {
    co_await std::move(task);
}
void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}
} // namespace

class TestResultsPages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Declared after the backend it is built on, so that it is destroyed first when the test
    // object goes.
    std::unique_ptr<SignedInHome> home;
    // A QPointer turns null when the widget is deleted by someone else, such as its parent. That
    // lets cleanup() delete it without asking, also after tests that showed no page.
    QPointer<QWidget> page;

    template <class T> T* find(const QString& name) const { return home->window->findChild<T*>(name); }
    void show(QWidget* shown) {
        page = shown;
        auto* layout = new QVBoxLayout(home->screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(shown);
        shown->show();
    }
    std::shared_ptr<StandingsPageCubit> showStandings() {
        auto cubit = StandingsPageCubit::create("42", home->auth, home->storage);
        show(new StandingsPage(cubit, eventNamed("Spring Cup")));
        return cubit;
    }
    std::shared_ptr<MilestonesReachedPageCubit> showMilestones() {
        auto cubit = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), home->auth);
        show(new MilestonesReachedPage(cubit));
        return cubit;
    }
    ParticipantListView* shownList() const {
        auto* found = home->window->findChild<ParticipantListView*>();
        return found && found->isVisible() ? found : nullptr;
    }
    // Answers the open yes/no question.
    void answer(bool yes) {
        QTRY_VERIFY(home->dialog("confirmDialog"));
        click(home->dialog("confirmDialog")->findChild<QWidget*>(yes ? "yesButton" : "noButton"));
    }

    // The standings on their second category, and the desk dialog opened
    // from them; null when it did not open.
    OverlayDialog* openDeskOnTheSecondCategory() {
        auto cubit = showStandings();
        if (!QTest::qWaitFor([&] { return shownList() != nullptr; }))
            return nullptr;
        awaitTask(cubit->setSelectedCategory(cubit->as<StandingsPageLoadedState>()->categories[1]));
        if (!QTest::qWaitFor([&] { return shownList() && cubit->is<StandingsPageLoadedState>(); }))
            return nullptr;
        click(find<QWidget>("addParticipantButton"));
        QTest::qWaitFor([&] { return home->dialog("deskRegistrationDialog") != nullptr; });
        return home->dialog("deskRegistrationDialog");
    }

private slots:
    // One backend serves the whole run, so replies and recorded requests carry over between rows.
    // init() puts the shared replies back, and tests that count requests clear the record first or
    // rely on an operation not called before.
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    // Runs before each data row. It sets again the five replies the pages need, which undoes what
    // an earlier row scripted for them. Replies for moving, disqualifying and rejecting are not
    // set here; the handler tests script their own.
    void init() {
        home = std::make_unique<SignedInHome>(*backend);
        backend->setJson("get_categories", list(categories(3)));
        backend->setJson("standings", list(participants(3)));
        backend->setJson("get_milestones", list(milestones(3)));
        backend->setJson("milestone_standings", list(reached(3)));
        backend->setJson("participant_details", detail());
    }
    void cleanup() {
        // The page goes before the home whose auth and storage its cubit was given. Deleting a
        // null pointer does nothing, which covers the tests that never set a page.
        delete page;
        home.reset();
    }

    // 50 per entry up to 400, plus 30 (standings) or 50 (milestones).
    void selectorListHeights_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        // Ten entries would need 10 * 50 = 500, which is cut to 400, and the 30 on top gives 430.
        // Three entries stay under the limit: 3 * 50 + 30 = 180.
        QTest::newRow("10 categories") << "standings" << 10 << 430;
        QTest::newRow("3 categories") << "standings" << 3 << 180;
        QTest::newRow("3 milestones") << "milestones" << 3 << 200;
        // 12 * 50 = 600 is cut to 400, and with 50 on top that makes 450; three milestones give
        // 150 + 50 = 200.
        QTest::newRow("12 milestones") << "milestones" << 12 << 450;
    }
    void selectorListHeights() {
        QFETCH(QString, which);
        QFETCH(int, count);
        QFETCH(int, height);
        // Leaves far more height than the tallest expected list, 450, so that the window's size
        // does not decide the result.
        home->window->resize(1000, 1000);
        if (which == "standings") {
            // Must be set before the page is created, since showing the page starts the load.
            backend->setJson("get_categories", list(categories(count)));
            showStandings();
        } else {
            backend->setJson("get_milestones", list(milestones(count)));
            showMilestones();
        }
        QTRY_VERIFY(shownList());
        auto* selector = home->window->findChild<ResultsSelector*>();
        click(selector);
        // list() is null until the click has opened the list, so wait for it before asking for its
        // panel.
        QTRY_VERIFY(selector->list());
        snapshot(home->window.get(), QStringLiteral("%1_list_%2").arg(which).arg(count));
        QWidget* panel = selector->list()->panel();
        QCOMPARE(panel->height(), height);
        QCOMPARE(panel->width(), 200);
        const auto entries = panel->findChildren<PopupEntry*>("selectorEntry");
        // Entries beyond the height limit exist as well: ten categories give ten entries although
        // the 400 has room for eight. The last one carries the highest number, which also checks
        // the order.
        QCOMPARE(entries.size(), count);
        QCOMPARE(entries.last()->accessibleName(),
                 QStringLiteral("%1 %2").arg(which == "standings" ? "Category" : "Milestone").arg(count));
    }

    void choosingFromTheSelector_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("category") << "standings";
        QTest::newRow("milestone") << "milestones";
    }
    void choosingFromTheSelector() {
        QFETCH(QString, which);
        const bool standings = which == "standings";
        if (standings)
            showStandings();
        else
            showMilestones();
        QTRY_VERIFY(shownList());
        auto* selector = home->window->findChild<ResultsSelector*>();
        // The first entry is the chosen one after a fresh load, and the accessible name holds both
        // the kind of selector and the choice.
        QCOMPARE(selector->accessibleName(), standings ? QString("Category: Category 1") : "Milestone: Milestone 1");
        click(selector);
        QTRY_VERIFY(selector->list());
        const auto entries = selector->list()->panel()->findChildren<PopupEntry*>("selectorEntry");
        // Drops the requests made by the first load, so that the count below covers just what the
        // choice caused.
        backend->clearRequests();
        click(entries[2]);
        // Looks the selector up again on each try, because the page may replace it while loading.
        // Waiting for the new name as well as the list keeps the old list from passing as the
        // result.
        QTRY_VERIFY(shownList() && home->window->findChild<ResultsSelector*>()->accessibleName().endsWith(" 3"));
        const auto asked = backend->requests(standings ? "standings" : "milestone_standings");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].field(standings ? "category_id" : "milestone_id"), QString("3"));
        // The standings page also writes the chosen category to storage. The stored text is
        // checked for the id alone, so its other fields may change freely.
        if (standings)
            QVERIFY(home->storage->values.value("selectedCategory").contains(R"("id":"3")"));
    }

    // "Find a participant": by part of a name, e-mail or phone, ignoring
    // case and accents; a click on a found row opens that participant; the
    // filter outlives a reload; Ctrl+F reaches it and Escape empties it.
    void findAParticipant_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("standings") << "standings";
        QTest::newRow("milestones reached") << "milestones";
    }
    void findAParticipant() {
        QFETCH(QString, which);
        QJsonArray rows = which == "standings" ? participants(5) : reached(5);
        // toObject() returns a copy, so the changed object has to be put back into the array. This
        // is the fourth row, user "74", and the one person here not called "Climber".
        QJsonObject accented = rows[3].toObject();
        accented["participant_name"] = "Ștefan Ólafsson";
        accented["participant_phone"] = "+40 744 123";
        rows[3] = accented;
        backend->setJson(which == "standings" ? "standings" : "milestone_standings", list(rows));
        // One of the two stays null. The cubit is kept here because the test needs it later to
        // start a reload.
        std::shared_ptr<StandingsPageCubit> standings;
        std::shared_ptr<MilestonesReachedPageCubit> milestones;
        if (which == "standings")
            standings = showStandings();
        else
            milestones = showMilestones();
        QTRY_VERIFY(shownList());
        auto* box = find<QLineEdit>("participantFilter");
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QString("Find a participant"));

        // Five rows are loaded. "stefan" and "OLAF" find the accented name, and "744 1" matches
        // the phone number across its space. "climber" gives 4 because the fourth row was renamed,
        // and two spaces count as no filter, so all 5 stay.
        const QList<std::pair<QString, int>> searches{{"C3@EXAMPLE", 1}, {"stefan", 1}, {"OLAF", 1},  {"744 1", 1},
                                                      {"climber", 4},    {"  ", 5},     {"nobody", 0}};
        for (const auto& [typed, count] : searches) {
            box->setText(typed);
            // Checked without waiting, so the filter has to take effect within setText(). The
            // typed text is passed along to name the failing search.
            QVERIFY2(shownList()->shownRowCount() == count, qPrintable(typed));
            // The text for an empty result must be there when nothing matches, and must be empty
            // as soon as one row does.
            QVERIFY2(shownList()->noMatchText().isEmpty() == (count > 0), qPrintable(typed));
        }
        // Relies on "nobody" being the last search in the list above, as its text is still in the
        // box.
        QCOMPARE(shownList()->noMatchText(), QString("No one in this list matches \u201cnobody\u201d."));

        box->setText("ólaf");
        QVERIFY(!shownList()->rowRect(0).isValid()); // hidden rows have no place
        // rowRect() takes the row's place in the full list, not among the visible ones: with one
        // match left it is still row 3, and row 0 has no valid rectangle.
        const QRect found = shownList()->rowRect(3);
        QVERIFY(found.isValid());
        backend->clearRequests();
        // Row rectangles are in the viewport's coordinates, so the click has to go to the viewport
        // and not to the view. The fourth row is user 70 + 4 = 74, which shows that filtering does
        // not shift the row that gets opened.
        click(shownList()->viewport(), found.center());
        QTRY_COMPARE(backend->requests("participant_details").size(), 1);
        QCOMPARE(backend->requests("participant_details")[0].field("participant_id"), QString("74"));
        QTRY_VERIFY(home->dialog("participantDetailDialog"));
        // Goes to whichever widget has the focus, as a real key press would, and so also checks
        // that the focus is in the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!home->dialog("participantDetailDialog"));

        if (standings)
            standings->reloadPage();
        else
            milestones->reloadPage();
        // The reload builds a new filter box, so a box other than the old one means that the page
        // was rebuilt. The old pointer is compared here and then replaced, not used.
        QTRY_VERIFY(shownList() && find<QLineEdit>("participantFilter") != box);
        box = find<QLineEdit>("participantFilter");
        QCOMPARE(box->text(), QString("ólaf"));
        // The text can be back in the box before the filter has reached the new rows, hence the
        // wait.
        QTRY_COMPARE(shownList()->shownRowCount(), 1);

        // Puts the focus on the list first, so that the shortcut has to move it to the box.
        shownList()->setFocus();
        QTest::keySequence(shownList(), QKeySequence::Find);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString());
        QCOMPARE(shownList()->shownRowCount(), 5);
    }

    // A disqualified climber stays at the end of the standings, marked
    // "DQ" (read out as disqualified), and the search finds them.
    void disqualifiedStayInSight() {
        QJsonArray rows = participants(3);
        rows.append(QJsonObject{{"ranking", "DQ"},
                                {"user_id", "79"},
                                {"participant_name", "Dana Sava"},
                                {"participant_email", "dana@example.com"},
                                {"participant_phone", ""},
                                {"total_points_verbose", "1200 pts"},
                                {"disqualified", "1"}});
        backend->setJson("standings", list(rows));
        showStandings();
        QTRY_VERIFY(shownList());
        QCOMPARE(shownList()->shownRowCount(), 4);
        ParticipantListModel* model = shownList()->rows();
        QVERIFY(model);
        QCOMPARE(model->rowAt(3).ranking, QString("DQ"));
        QCOMPARE(model->data(model->index(3), Qt::AccessibleTextRole).toString(),
                 QString("disqualified, Dana Sava, dana@example.com, 1200 pts"));
        QCOMPARE(model->rowAt(0).ranking, QString("1"));
        find<QLineEdit>("participantFilter")->setText("dana");
        QCOMPARE(shownList()->shownRowCount(), 1);
        QVERIFY(shownList()->rowRect(3).isValid());
    }

    // The second row has the #1D202B background, the first and third none.
    void rowStriping() {
        showStandings();
        QTRY_VERIFY(shownList());
        ParticipantListView* view = shownList();
        QTRY_VERIFY(view->rowRect(2).isValid());
        const QImage image = view->viewport()->grab().toImage();
        const auto background = [&](int row, int x = 3) {
            return QColor(
                image.pixel(x * image.devicePixelRatio(), view->rowRect(row).center().y() * image.devicePixelRatio()));
        };
        const QColor stripe(0x1D, 0x20, 0x2B);
        QCOMPARE(background(0), QColor(Qt::black));
        QCOMPARE(background(1), stripe);
        QCOMPARE(background(2), QColor(Qt::black));
        // As wide as the list less 10 of space on the right, 32 high.
        const int width = view->rowDelegate()->rowWidth();
        QCOMPARE(width, view->viewport()->width() - 10);
        QCOMPARE(background(1, width - 1), stripe);
        QCOMPARE(background(1, width + 1), QColor(Qt::black));
        QCOMPARE(view->rowRect(1).height(), 32);
        QCOMPARE(view->rowRect(2).top() - view->rowRect(1).top(), 32);
        snapshot(home->window.get(), "standings");
    }

    // Each row is a list item whose text reads rank, name, e-mail, phone and
    // the points or the time.
    void rowsReadByAccessibility_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("standings") << "standings"
                                   << "2, Climber 2, c2@example.com, 0740, 998 pts";
        QTest::newRow("milestones") << "milestones"
                                    << "2, Climber 2, c2@example.com, 0740, 01.05.2026 10:00";
    }
    void rowsReadByAccessibility() {
        QFETCH(QString, which);
        QFETCH(QString, text);
        if (which == "standings")
            showStandings();
        else
            showMilestones();
        QTRY_VERIFY(shownList());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(shownList());
        QCOMPARE(iface->role(), QAccessible::List);
        QVERIFY(iface->childCount() >= 3);
        QAccessibleInterface* second = iface->child(1);
        QCOMPARE(second->role(), QAccessible::ListItem);
        QCOMPARE(second->text(QAccessible::Name), text);
    }

    // A failed load shows its text with "Refresh", which loads again; an
    // event without what the page lists gets a hint in white and no
    // "Refresh", as nothing failed.
    void pagesThatDoNotLoad_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("hint");
        const TestBackend::Reply empty = rawReply(200, jsonBody(list({})));
        QTest::newRow("standings failed") << "standings"
                                          << "standings" << rawReply(500, "{}") << "Exception: Server error" << false;
        QTest::newRow("no category") << "standings"
                                     << "get_categories" << empty << "Add a category first!" << true;
        QTest::newRow("milestones failed")
            << "milestones"
            << "get_milestones" << rawReply(500, "{}") << "Exception: Server error" << false;
        QTest::newRow("no milestone") << "milestones"
                                      << "get_milestones" << empty << "Add a milestone first!" << true;
        QTest::newRow("milestones, no category") << "milestones"
                                                 << "get_categories" << empty << "Add a categories first!" << true;
    }
    void pagesThatDoNotLoad() {
        QFETCH(QString, which);
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, message);
        QFETCH(bool, hint);
        backend->setReply(operation, reply);
        if (which == "standings")
            showStandings();
        else
            showMilestones();
        if (hint) {
            QTRY_VERIFY(find<QLabel>("hintMessage") && find<QLabel>("hintMessage")->isVisible());
            QLabel* shown = find<QLabel>("hintMessage");
            QCOMPARE(shown->text(), message);
            QVERIFY(shown->styleSheet().contains("color: #ffffff"));
            QCOMPARE(shown->font().family(), QString("Roboto"));
            QCOMPARE(shown->font().pixelSize(), 24);
            QVERIFY(!find<QPushButton>("refreshLink"));
            QVERIFY(!find<QWidget>("errorView"));
            return;
        }
        QTRY_VERIFY(find<QLabel>("errorMessage") && find<QLabel>("errorMessage")->isVisible());
        QCOMPARE(find<QLabel>("errorMessage")->text(), message);
        backend->setJson("get_categories", list(categories(3)));
        backend->setJson("get_milestones", list(milestones(3)));
        backend->setJson("standings", list(participants(3)));
        click(find<QPushButton>("refreshLink"));
        QTRY_VERIFY(shownList());
    }

    // While shown, both lists load again by themselves and say when they
    // were taken; a reload that fails keeps the list with its time and says
    // the connection was lost, and the next one recovers. Nothing reloads
    // under an open dialog.
    void listsStayFresh_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("what");
        QTest::newRow("standings") << "standings"
                                   << "standings"
                                   << "standings";
        QTest::newRow("milestones reached") << "milestones"
                                            << "milestone_standings"
                                            << "milestones reached";
    }
    void listsStayFresh() {
        using namespace std::chrono_literals;
        QFETCH(QString, which);
        QFETCH(QString, operation);
        QFETCH(QString, what);
        // A reply overdue takes longer than the time between two reloads.
        setResultsRefreshInterval(300ms);
        setReplyTimeouts({700ms, 700ms});
        if (which == "standings")
            showStandings();
        else
            showMilestones();
        setResultsRefreshInterval(defaultResultsRefreshInterval);
        setReplyTimeouts(ReplyTimeouts{});
        const auto note = [&] {
            auto* label = find<QLabel>("freshnessNote");
            return label && label->isVisible() ? label->text() : QString();
        };
        const QRegularExpression updated("^Updated \\d\\d:\\d\\d:\\d\\d$");
        QTRY_VERIFY(shownList());
        QVERIFY2(updated.match(note()).hasMatch(), qPrintable(note()));
        QCOMPARE(shownList()->rows()->rowCount(), 3);

        // New results come in by themselves.
        backend->setJson(operation, list(which == "standings" ? participants(5) : reached(5)));
        QTRY_COMPARE(shownList()->rows()->rowCount(), 5);
        QVERIFY2(updated.match(note()).hasMatch(), qPrintable(note()));

        // A reload that fails, here for want of an answer, keeps the list,
        // with the time it was taken.
        const QString takenAt = note().mid(QString("Updated ").size());
        TestBackend::Reply silent = rawReply(200, "{}");
        silent.headDelayMs = 3000;
        backend->setReply(operation, silent);
        QTRY_COMPARE(note(), QString("Connection lost \u2014 showing the %1 of %2").arg(what, takenAt));
        QCOMPARE(shownList()->rows()->rowCount(), 5);
        QVERIFY(!find<QWidget>("errorView") || !find<QWidget>("errorView")->isVisible());
        keepSnapshot(home->window.get(), which + "-connection-lost");

        // Back again: fresh, by itself.
        backend->setJson(operation, list(which == "standings" ? participants(4) : reached(4)));
        QTRY_COMPARE(shownList()->rows()->rowCount(), 4);
        QTRY_VERIFY2(updated.match(note()).hasMatch(), qPrintable(note()));

        // A participant's dialog over the page holds the reloads back.
        click(shownList()->viewport(), shownList()->rowRect(0).center());
        QTRY_VERIFY(home->dialog("participantDetailDialog"));
        backend->clearRequests();
        QTest::qWait(800);
        QCOMPARE(backend->requests(operation).size(), 0);
    }

    // The desk signs walk-ins up one after the other: "Add participant"
    // opens on the shown category; a done sign-up empties the fields, says
    // who went where, keeps the keyboard on the name and reloads the
    // standings; a refusal keeps what was typed and says why; a backend
    // without desk registration says so.
    void deskRegistration_data() {
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("done");
        QTest::newRow("done")
            << rawReply(200, jsonBody({{"success", "true"}, {"msg", "Participant registered"}, {"data", "120"}}))
            << "Added Mara Pop to Category 2" << true;
        QTest::newRow("refused") << rawReply(200, jsonBody({{"success", "false"},
                                                            {"msg",
                                                             "mara@example.com is already registered in Category 1."}}))
                                 << "mara@example.com is already registered in Category 1." << false;
        QTest::newRow("server without it")
            << rawReply(404, "{}") << "This server does not offer desk registration" << false;
    }
    void deskRegistration() {
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, said);
        QFETCH(bool, done);
        backend->setReply("register_participant", reply);
        OverlayDialog* dialog = openDeskOnTheSecondCategory();
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>("deskNameInput");
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(dialog->findChild<QComboBox*>("deskCategoryInput")->currentText(), QString("Category 2"));
        // Nothing is sent without a name.
        click(dialog->findChild<QWidget*>("deskAddButton"));
        QCOMPARE(dialog->findChild<QLabel*>("deskStatus")->text(), QString("A name is needed."));
        QTest::keyClicks(name, "Mara Pop");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("deskEmailInput"), "mara@example.com");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("deskPhoneInput"), "0740 111 222");
        backend->clearRequests();
        QTest::keyClick(dialog->findChild<QLineEdit*>("deskPhoneInput"), Qt::Key_Return);
        QTRY_COMPARE(dialog->findChild<QLabel*>("deskStatus")->text(), said);
        const auto sent = backend->requests("register_participant");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fieldNames(),
                 QStringList({"token", "user_id", "event_id", "category_id", "name", "email", "phone"}));
        QCOMPARE(sent[0].field("event_id"), QString("42"));
        QCOMPARE(sent[0].field("category_id"), QString("2"));
        QCOMPARE(sent[0].field("name"), QString("Mara Pop"));
        QCOMPARE(sent[0].field("phone"), QString("0740 111 222"));
        QCOMPARE(name->text().isEmpty(), done);
        if (done) {
            QTRY_VERIFY(name->hasFocus());
            QTRY_COMPARE(backend->requests("standings").size(), 1);
        } else {
            QCOMPARE(backend->requests("standings").size(), 0);
        }
        QVERIFY(home->dialog("deskRegistrationDialog"));
        click(dialog->findChild<QWidget*>("deskCloseButton"));
        QTRY_VERIFY(!home->dialog("deskRegistrationDialog"));
    }

    // A full category or an e-mail of someone else is asked about, in the
    // backend's words; a yes sends the same registration again with that
    // yes, a no keeps what was typed and says why. A refusal shown goes as
    // soon as a field or the category changes.
    void deskAsksBeforeOverruling_data() {
        QTest::addColumn<QString>("confirmField");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("change"); // what takes the refusal away
        const QString full = "Category 2 has no seats left (5 of 5).";
        const QString shared = "ana.pop@example.com is already registered for Ana Pop in Category 1.";
        QTest::newRow("full, register anyway")
            << "over_capacity" << full << full + " Register Noah Pop there anyway?" << true << "";
        QTest::newRow("full, cancelled") << "over_capacity" << full << full + " Register Noah Pop there anyway?"
                                         << false << "category";
        QTest::newRow("shared e-mail, yes")
            << "shared_email" << shared << shared + " Register Noah Pop with it too?" << true << "";
        QTest::newRow("shared e-mail, cancelled")
            << "shared_email" << shared << shared + " Register Noah Pop with it too?" << false << "name";
        QTest::newRow("nothing to ask") << ""
                                        << "Noah Pop is not welcome."
                                        << "" << false << "e-mail";
    }
    void deskAsksBeforeOverruling() {
        QFETCH(QString, confirmField);
        QFETCH(QString, msg);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        QFETCH(QString, change);
        QJsonObject refusal{{"success", "false"}, {"msg", msg}};
        if (!confirmField.isEmpty())
            refusal["confirm_field"] = confirmField;
        backend->queueReply("register_participant", rawReply(200, jsonBody(refusal)));
        backend->setReply("register_participant", rawReply(200, jsonBody({{"success", "true"}, {"data", "120"}})));
        OverlayDialog* dialog = openDeskOnTheSecondCategory();
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>("deskNameInput");
        auto* email = dialog->findChild<QLineEdit*>("deskEmailInput");
        auto* status = dialog->findChild<QLabel*>("deskStatus");
        QTest::keyClicks(name, "Noah Pop");
        QTest::keyClicks(email, "ana.pop@example.com");
        backend->clearRequests();
        QTest::keyClick(name, Qt::Key_Return);
        if (!question.isEmpty()) {
            QTRY_VERIFY(home->dialog("deskQuestionAlert"));
            OverlayDialog* asked = home->dialog("deskQuestionAlert");
            QCOMPARE(asked->findChild<QLabel*>("deskQuestionText")->text(), question);
            click(asked->findChild<QWidget*>(yes ? "deskQuestionYes" : "deskQuestionCancel"));
        }
        const auto sent = [&] { return backend->requests("register_participant"); };
        if (yes) {
            QTRY_COMPARE(status->text(), QString("Added Noah Pop to Category 2"));
            QCOMPARE(sent().size(), 2);
            QCOMPARE(sent()[1].field(confirmField), QString("1"));
            QCOMPARE(sent()[1].field("name"), QString("Noah Pop"));
            QCOMPARE(sent()[1].field("email"), QString("ana.pop@example.com"));
            QCOMPARE(sent()[1].field("category_id"), QString("2"));
            QVERIFY(name->text().isEmpty());
        } else {
            QTRY_COMPARE(status->text(), msg);
            QTest::qWait(50);
            QCOMPARE(sent().size(), 1);
            QCOMPARE(name->text(), QString("Noah Pop"));
            // Moving the keyboard changes nothing; a change does.
            QTest::keyClick(name, Qt::Key_Tab);
            QCOMPARE(status->text(), msg);
            if (change == "category")
                dialog->findChild<QComboBox*>("deskCategoryInput")->setCurrentIndex(0);
            else
                QTest::keyClicks(change == "name" ? name : email, "x");
            QCOMPARE(status->text(), QString());
        }
        QVERIFY(sent()[0].fieldNames().indexOf("over_capacity") < 0);
        QVERIFY(sent()[0].fieldNames().indexOf("shared_email") < 0);
        click(dialog->findChild<QWidget*>("deskCloseButton"));
        QTRY_VERIFY(!home->dialog("deskRegistrationDialog"));
    }

    // The question a move into a category asks in place of the picker's
    // own: one without seats left (as the backend counts now) says so and
    // names whom; one with room left asks nothing of its own. Nothing is
    // moved by asking.
    void moveIntoAFullCategoryAsks_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("full");
        QTest::newRow("standings, full") << "standings"
                                         << "5" << true;
        QTest::newRow("standings, over full") << "standings"
                                              << "6" << true;
        QTest::newRow("standings, room left") << "standings"
                                              << "4" << false;
        QTest::newRow("milestones, full") << "milestones"
                                          << "5" << true;
    }
    void moveIntoAFullCategoryAsks() {
        QFETCH(QString, which);
        QFETCH(QString, count);
        QFETCH(bool, full);
        QJsonObject summary = eventSummary();
        QJsonObject data = summary["data"].toObject();
        data["categories"] = QJsonArray{QJsonObject{{"category_name", "Category 1"}, {"participant_count", "3"}},
                                        QJsonObject{{"category_name", "Category 2"}, {"participant_count", count}}};
        summary["data"] = data;
        backend->setJson("get_event_summary", summary);
        ParticipantActions actions;
        std::shared_ptr<StandingsPageCubit> standings;
        std::shared_ptr<MilestonesReachedPageCubit> milestonesPage;
        if (which == "standings") {
            standings = showStandings();
            QTRY_VERIFY(shownList());
            actions = participantActions(standings, "71");
        } else {
            milestonesPage = showMilestones();
            QTRY_VERIFY(shownList());
            actions = participantActions(milestonesPage, "71", milestonesPage->state());
        }
        const Category target{"2", "42", "Category 2", "", "", "5"};
        const std::optional<QString> question = awaitTask(actions.moveQuestion(target));
        if (full)
            QCOMPARE(question,
                     std::optional<QString>(
                         QString("Category 2 has no seats left (%1 of 5). Move Climber 1 there anyway?").arg(count)));
        else
            QVERIFY(!question);
        QCOMPARE(backend->requests("update_participant_category").size(), 0);
    }

    // A click on a row fetches that participant; a failed fetch is said with
    // the failure's text.
    void openingAParticipant_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("standings") << "standings" << false << false;
        QTest::newRow("standings, Enter") << "standings" << false << true;
        QTest::newRow("standings, failed") << "standings" << true << false;
        QTest::newRow("milestones") << "milestones" << false << false;
        QTest::newRow("milestones, Enter") << "milestones" << false << true;
        QTest::newRow("milestones, failed") << "milestones" << true << false;
    }
    void openingAParticipant() {
        QFETCH(QString, which);
        QFETCH(bool, fails);
        QFETCH(bool, byKeyboard);
        if (fails)
            backend->setReply("participant_details", rawReply(500, "{}"));
        if (which == "standings")
            showStandings();
        else
            showMilestones();
        QTRY_VERIFY(shownList());
        // Clears what the page load asked for, so that the count below belongs to the click or key
        // press.
        backend->clearRequests();
        ParticipantListView* view = shownList();
        if (byKeyboard) {
            // Tab puts the focus on the first row; Down moves to the second.
            view->setFocus(Qt::TabFocusReason);
            QCOMPARE(view->currentIndex().row(), 0);
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(view->currentIndex().row(), 1);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            click(view->viewport(), view->rowRect(1).center());
        }
        // One click or key press must cause exactly one fetch. The second row is user 70 + 2 = 72.
        QTRY_COMPARE(backend->requests("participant_details").size(), 1);
        QCOMPARE(backend->requests("participant_details")[0].field("participant_id"), QString("72"));
        // A failed fetch is given up to 5000 for its message to come. On success none is expected,
        // so a short 300 keeps these rows quick.
        QCOMPARE(home->takeMessage(fails ? 5000 : 300), fails ? QString("Exception: Server error") : QString());
    }

    // What the handlers do, in order: "message: <text>" for each message
    // shown, "reload" for each reload started, "closed" when the handler
    // closed the dialog or the list. The question is answered "Yes".
    void handlerSequences_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("sequence");
        const QString moved = "message: Participant's category changed successfully";
        const QString notMoved = "message: Failed changing participant's category";
        const QString disqualified = "message: Participant disqualified successfully";
        const QString notDisqualified = "message: Failed disqualifying participant";
        const QString rejected = "message: Route rejected successfully";
        const QString notRejected = "message: Failed rejecting route";
        using L = QStringList;
        // Standings: a move reloads after its message; a rejection reloads
        // before its message.
        QTest::newRow("standings move true") << "standings"
                                             << "move"
                                             << "true" << L{moved, "reload", "closed"};
        QTest::newRow("standings move false") << "standings"
                                              << "move"
                                              << "false" << L{notMoved, "reload"};
        QTest::newRow("standings move failed") << "standings"
                                               << "move"
                                               << "failed" << L{"raised"};
        QTest::newRow("standings disqualify true") << "standings"
                                                   << "disqualify"
                                                   << "true" << L{disqualified, "reload", "closed"};
        QTest::newRow("standings disqualify false") << "standings"
                                                    << "disqualify"
                                                    << "false" << L{notDisqualified, "reload"};
        QTest::newRow("standings disqualify failed") << "standings"
                                                     << "disqualify"
                                                     << "failed" << L{notDisqualified, "reload"};
        QTest::newRow("standings reject true") << "standings"
                                               << "reject"
                                               << "true" << L{"reload", rejected};
        QTest::newRow("standings reject false") << "standings"
                                                << "reject"
                                                << "false" << L{"reload", notRejected};
        QTest::newRow("standings reject failed") << "standings"
                                                 << "reject"
                                                 << "failed" << L{"reload", notRejected};
        // Milestones reached: never a reload after a move.
        QTest::newRow("milestones move true") << "milestones"
                                              << "move"
                                              << "true" << L{moved, "closed"};
        QTest::newRow("milestones move false") << "milestones"
                                               << "move"
                                               << "false" << L{notMoved};
        QTest::newRow("milestones move failed") << "milestones"
                                                << "move"
                                                << "failed" << L{"raised"};
        QTest::newRow("milestones disqualify true") << "milestones"
                                                    << "disqualify"
                                                    << "true" << L{disqualified, "reload", "closed"};
        QTest::newRow("milestones disqualify false") << "milestones"
                                                     << "disqualify"
                                                     << "false" << L{notDisqualified, "reload"};
        QTest::newRow("milestones disqualify failed") << "milestones"
                                                      << "disqualify"
                                                      << "failed" << L{notDisqualified, "reload"};
        // A refusal that says why: the text, and the backend's words under it.
        const QString why = "\nThe participant has left the event.";
        QTest::newRow("standings move saying why") << "standings"
                                                   << "move"
                                                   << "saying why" << L{notMoved + why, "reload"};
        QTest::newRow("standings disqualify saying why") << "standings"
                                                         << "disqualify"
                                                         << "saying why" << L{notDisqualified + why, "reload"};
        QTest::newRow("standings reject saying why") << "standings"
                                                     << "reject"
                                                     << "saying why" << L{"reload", notRejected + why};
        QTest::newRow("milestones move saying why") << "milestones"
                                                    << "move"
                                                    << "saying why" << L{notMoved + why};
        QTest::newRow("milestones disqualify saying why") << "milestones"
                                                          << "disqualify"
                                                          << "saying why" << L{notDisqualified + why, "reload"};
        QTest::newRow("milestones reject saying why") << "milestones"
                                                      << "reject"
                                                      << "saying why" << L{"reload", notRejected + why};
        QTest::newRow("milestones reject true") << "milestones"
                                                << "reject"
                                                << "true" << L{"reload", rejected};
        QTest::newRow("milestones reject false") << "milestones"
                                                 << "reject"
                                                 << "false" << L{"reload", notRejected};
        QTest::newRow("milestones reject failed") << "milestones"
                                                  << "reject"
                                                  << "failed" << L{"reload", notRejected};
        // Undoing a disqualification: the message, then a reload; the
        // dialog stays open. A backend without the operation says so.
        const QString undone = "message: Disqualification undone";
        const QString notUndone = "message: Failed undoing the disqualification";
        const QString notOffered =
            "message: This server cannot undo a disqualification. The participant stays disqualified.";
        QTest::newRow("standings undo true") << "standings"
                                             << "undo"
                                             << "true" << L{undone, "reload"};
        QTest::newRow("standings undo saying why") << "standings"
                                                   << "undo"
                                                   << "saying why" << L{notUndone + why, "reload"};
        QTest::newRow("standings undo failed") << "standings"
                                               << "undo"
                                               << "failed" << L{notUndone, "reload"};
        QTest::newRow("standings undo not offered") << "standings"
                                                    << "undo"
                                                    << "not offered" << L{notOffered, "reload"};
        QTest::newRow("milestones undo true") << "milestones"
                                              << "undo"
                                              << "true" << L{undone, "reload"};
        QTest::newRow("milestones undo not offered") << "milestones"
                                                     << "undo"
                                                     << "not offered" << L{notOffered, "reload"};
    }
    void handlerSequences() {
        QFETCH(QString, which);
        QFETCH(QString, action);
        QFETCH(QString, outcome);
        QFETCH(QStringList, sequence);
        const QString operation = action == "move"         ? "update_participant_category"
                                  : action == "disqualify" ? "disqualify_participant"
                                  : action == "undo"       ? "reinstate_participant"
                                                           : "reject_route";
        backend->setReply(operation, outcomeReply(outcome));

        QStringList seen;
        std::shared_ptr<StandingsPageCubit> standings;
        std::shared_ptr<MilestonesReachedPageCubit> milestonesPage;
        CubitBase* holder = nullptr;
        std::function<bool()> initial;
        if (which == "standings") {
            standings = StandingsPageCubit::create("42", home->auth, home->storage);
            awaitTask(standings->fetchData());
            holder = standings.get();
            initial = [&] { return standings->is<StandingsPageInitialState>(); };
        } else {
            milestonesPage = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), home->auth);
            awaitTask(milestonesPage->fetchData());
            holder = milestonesPage.get();
            initial = [&] { return milestonesPage->is<MilestonesReachedPageInitialState>(); };
        }
        QObject listening; // ends the connection with this test: the holder may outlive it
        connect(holder, &CubitBase::stateChanged, &listening, [&] {
            if (initial())
                seen << "reload";
        });

        // The dialog's stand-in, and the category list's.
        auto* dialog = new QWidget(home->screen);
        dialog->setGeometry(0, 0, 200, 200);
        dialog->show();
        QPointer<QWidget> dialogGuard = dialog;
        auto* panel = new QWidget;
        panel->setFixedSize(200, 100);
        QPointer<PopupLayer> listLayer = new PopupLayer(home->screen, panel);
        listLayer->placeOver(home->screen, {0, 0});
        listLayer->open();
        const Category target{"2", "42", "Category 2", "", "", ""};

        std::optional<QCoro::Task<QString>> moving;
        std::optional<QCoro::Task<>> acting;
        if (action == "move") {
            moving = standings ? changeCategory(listLayer, standings, "71", target)
                               : changeCategory(listLayer, milestonesPage, "71", target);
        } else if (action == "disqualify") {
            if (standings) {
                acting = disqualifyParticipant(dialogGuard, standings, "71");
            } else {
                const MilestonesReachedPageState state = milestonesPage->state();
                acting = disqualifyParticipant(dialogGuard, milestonesPage, "71", state);
            }
            answer(true);
        } else if (action == "undo") {
            if (standings) {
                acting = outcomeIgnored(reinstateParticipant(dialogGuard, standings, "71"));
            } else {
                const MilestonesReachedPageState state = milestonesPage->state();
                acting = outcomeIgnored(reinstateParticipant(dialogGuard, milestonesPage, "71", state));
            }
            answer(true);
        } else {
            acting = standings ? rejectRoute(dialogGuard, standings, "r1", "71")
                               : rejectRoute(dialogGuard, milestonesPage, "r1", "71");
            answer(true);
        }
        // Messages as they come, until the handler has finished.
        bool finished = false;
        bool raised = false;
        const auto wait = [&]() -> QCoro::Task<> {
            try {
                if (moving) {
                    const QString ranking = co_await std::move(*moving);
                    if (ranking != "2")
                        seen << "ranking " + ranking;
                } else {
                    co_await std::move(*acting);
                }
            } catch (const std::exception&) {
                raised = true;
            }
            finished = true;
        };
        QCoro::Task<> waiting = wait();
        while (!finished) {
            QTest::qWait(10);
            if (home->dialog("responseDialog"))
                seen << "message: " + home->takeMessage();
        }
        if (raised)
            seen << "raised";
        if ((action == "move" && !listLayer) || (action != "move" && (!dialogGuard || !dialogGuard->isVisible())))
            seen << "closed";
        QCOMPARE(seen, sequence);
        QCOMPARE(backend->requests(operation).size(), 1);
        if (seen.contains("reload"))
            QTRY_VERIFY(!initial());
        if (listLayer)
            listLayer->close();
        delete dialogGuard;
    }

    // The questions name whom they are about: the name the page shows, the
    // category (from the participant's details once fetched, else the
    // standings' own) and the route.
    void questionsSayWhom_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("detailsFetched");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("about");
        const QString dq = "Are you sure you want to disqualify this participant?";
        const QString reject = "Are you sure you want to reject this route?";
        const QString undo = "Are you sure you want to undo this participant's disqualification?";
        QTest::newRow("standings disqualify") << "standings"
                                              << "disqualify" << false << dq << "Climber 1 \u00B7 Category 1";
        QTest::newRow("standings disqualify, details") << "standings"
                                                       << "disqualify" << true << dq << "Climber 1 \u00B7 Youth";
        QTest::newRow("standings reject") << "standings"
                                          << "reject" << false << reject << "Climber 1 \u00B7 Category 1\nRoute: #r1";
        QTest::newRow("standings reject, details")
            << "standings"
            << "reject" << true << reject << "Climber 1 \u00B7 Youth\nRoute: Blue 3";
        QTest::newRow("standings undo") << "standings"
                                        << "undo" << true << undo << "Climber 1 \u00B7 Youth";
        QTest::newRow("milestones disqualify") << "milestones"
                                               << "disqualify" << false << dq << "Climber 1";
        QTest::newRow("milestones reject, details")
            << "milestones"
            << "reject" << true << reject << "Climber 1 \u00B7 Youth\nRoute: Blue 3";
        QTest::newRow("milestones undo, details") << "milestones"
                                                  << "undo" << true << undo << "Climber 1 \u00B7 Youth";
    }
    void questionsSayWhom() {
        QFETCH(QString, which);
        QFETCH(QString, action);
        QFETCH(bool, detailsFetched);
        QFETCH(QString, question);
        QFETCH(QString, about);
        const QJsonObject blue{{"id", "r1"},
                               {"name", "Blue 3"},
                               {"color", "0,0,255"},
                               {"color_name", "Blue"},
                               {"status", "flashed"},
                               {"points_scored", "10"},
                               {"points_scored_verbose", "10 pts"}};
        backend->setJson(
            "participant_details",
            {{"success", "true"},
             {"data", QJsonObject{{"category_id", "2"},
                                  {"category_name", "Youth"},
                                  {"scoreboard",
                                   QJsonObject{{"ranking", "1"}, {"total_points", "10"}, {"routes", QJsonArray{blue}}}},
                                  {"milestones", QJsonArray{}}}}});
        auto* dialog = new QWidget(home->screen);
        dialog->setGeometry(0, 0, 200, 200);
        dialog->show();
        QPointer<QWidget> guard = dialog;
        std::optional<QCoro::Task<>> asking;
        if (which == "standings") {
            auto standings = StandingsPageCubit::create("42", home->auth, home->storage);
            awaitTask(standings->fetchData());
            if (detailsFetched)
                awaitTask(standings->getParticipantDetails("71"));
            asking = action == "disqualify" ? disqualifyParticipant(guard, standings, "71")
                     : action == "undo"     ? outcomeIgnored(reinstateParticipant(guard, standings, "71"))
                                            : rejectRoute(guard, standings, "r1", "71");
        } else {
            auto reachedPage = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), home->auth);
            awaitTask(reachedPage->fetchData());
            if (detailsFetched)
                awaitTask(reachedPage->getParticipantDetails("71"));
            const MilestonesReachedPageState state = reachedPage->state();
            asking = action == "disqualify" ? disqualifyParticipant(guard, reachedPage, "71", state)
                     : action == "undo"     ? outcomeIgnored(reinstateParticipant(guard, reachedPage, "71", state))
                                            : rejectRoute(guard, reachedPage, "r1", "71");
        }
        QTRY_VERIFY(home->dialog("confirmDialog"));
        QCOMPARE(home->dialog("confirmDialog")->findChild<QLabel*>("confirmText")->text(), question);
        QCOMPARE(home->dialog("confirmDialog")->findChild<QLabel*>("confirmAbout")->text(), about);
        answer(false);
        awaitTask(std::move(*asking));
        QCOMPARE(backend->requests("disqualify_participant").size() + backend->requests("reject_route").size() +
                     backend->requests("reinstate_participant").size(),
                 0);
        delete guard;
    }

    // Declined questions send nothing and reload nothing; with the dialog
    // gone a rejection reloads the standings but not the milestones reached.
    void handlersWithoutTheDialog_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("standings disqualify declined") << "standings"
                                                       << "disqualify" << false << 0 << false;
        QTest::newRow("standings reject declined") << "standings"
                                                   << "reject" << false << 0 << false;
        QTest::newRow("milestones disqualify declined") << "milestones"
                                                        << "disqualify" << false << 0 << false;
        QTest::newRow("standings reject, dialog gone") << "standings"
                                                       << "reject" << true << 1 << true;
        QTest::newRow("milestones reject, dialog gone") << "milestones"
                                                        << "reject" << true << 1 << false;
        QTest::newRow("standings disqualify, dialog gone") << "standings"
                                                           << "disqualify" << true << 1 << true;
        QTest::newRow("milestones disqualify, dialog gone") << "milestones"
                                                            << "disqualify" << true << 1 << true;
    }
    void handlersWithoutTheDialog() {
        QFETCH(QString, which);
        QFETCH(QString, action);
        QFETCH(bool, yes);
        QFETCH(int, requests);
        QFETCH(bool, reloads);
        const QString operation = action == "disqualify" ? "disqualify_participant" : "reject_route";
        backend->setReply(operation, outcomeReply("true"));
        std::shared_ptr<StandingsPageCubit> standings;
        std::shared_ptr<MilestonesReachedPageCubit> milestonesPage;
        CubitBase* holder = nullptr;
        if (which == "standings") {
            standings = StandingsPageCubit::create("42", home->auth, home->storage);
            awaitTask(standings->fetchData());
            holder = standings.get();
        } else {
            milestonesPage = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), home->auth);
            awaitTask(milestonesPage->fetchData());
            holder = milestonesPage.get();
        }
        int changes = 0;
        QObject listening; // ends the connection with this test: the holder may outlive it
        connect(holder, &CubitBase::stateChanged, &listening, [&] { ++changes; });
        auto* dialog = new QWidget(home->screen);
        dialog->setGeometry(0, 0, 200, 200);
        dialog->show();
        QPointer<QWidget> guard = dialog;
        // The reply is held back, so that the dialog can close before it.
        TestBackend::Reply slow = outcomeReply("true");
        slow.headDelayMs = 200;
        backend->setReply(operation, slow);
        const auto act = [&]() -> QCoro::Task<> {
            if (action == "disqualify") {
                if (standings) {
                    co_await disqualifyParticipant(guard, standings, "71");
                } else {
                    const MilestonesReachedPageState state = milestonesPage->state();
                    co_await disqualifyParticipant(guard, milestonesPage, "71", state);
                }
            } else if (standings) {
                co_await rejectRoute(guard, standings, "r1", "71");
            } else {
                co_await rejectRoute(guard, milestonesPage, "r1", "71");
            }
        };
        QCoro::Task<> task = act();
        answer(yes);
        if (yes) {
            QTRY_COMPARE(backend->requests(operation).size(), 1);
            dialog->hide();
        }
        awaitTask(std::move(task));
        QCOMPARE(backend->requests(operation).size(), requests);
        QVERIFY(!home->dialog("responseDialog"));
        QCOMPARE(changes > 0, reloads);
        QTest::qWait(50);
        delete guard;
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included at
// the end because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestResultsPages)
#include "test_results_pages.moc"
