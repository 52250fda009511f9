// The milestones page offscreen against the scripted backend: the table as
// drawn, the rule labels, the parameter input's filter and caps, the rule
// list with its size, placement and choice, saving with the capped value and
// the failure dialog, deleting with its "Error" dialog, "New", and the error
// view of a failed load.
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_page.h"
#include "state_name.h"
#include "table_page_harness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

namespace {

QJsonObject milestone(const char* id, const QJsonValue& typeId, const char* name, const char* parameter) {
    return {{"id", id}, {"event_id", "42"}, {"milestone_type_id", typeId}, {"name", name}, {"parameter", parameter}};
}
// One row per rule kind worth telling apart.
QJsonObject milestonesReply() {
    return {{"success", "true"},
            {"data", QJsonArray{milestone("1", "1", "First thousand", "1000"), milestone("2", "2", "Five tops", "5"),
                                milestone("3", "3", "Three flashes", "3"), milestone("4", "4", "Zones", "10"),
                                milestone("5", QJsonValue::Null, "No rule", "500"),
                                milestone("6", "9", "Unknown rule", "7"), milestone("7", "null", "Null rule", "8")}}};
}
const QStringList ruleNames{"POINTS SCORED", "ROUTES TOPPED", "ROUTES FLASHED", "ZONES REACHED", "DAYS CLIMBED"};
QJsonObject typesReply(const QStringList& names = ruleNames) {
    QJsonArray types;
    for (int i = 0; i < names.size(); ++i)
        types.append(
            QJsonObject{{"id", QString::number(i + 1)}, {"str_id", QString("kind%1").arg(i + 1)}, {"name", names[i]}});
    return {{"success", "true"}, {"data", types}};
}

} // namespace

class TestMilestonesPage
    : public QObject,
      TablePageHarness<MilestonesPageCubit, MilestonesPage, MilestonesScreen, MilestonesPageLoadedState> {
    Q_OBJECT
    QStringList published;

    void openPage() {
        showPage([this](SignedInHome& home) {
            auto made = MilestonesPageCubit::create("42", home.auth);
            MilestonesPageCubit* holder = made.get();
            connect(holder, &CubitBase::stateChanged, this, [this, holder] {
                published << stateName(holder->state(), named<MilestonesPageInitialState>("initial"),
                                       named<MilestonesPageLoadingState>("loading"),
                                       named<MilestonesPageLoadedState>("loaded"),
                                       named<MilestonesPageErrorState>("error"));
            });
            return made;
        });
        published.clear();
    }
    QString ruleText(int row) const {
        auto* label = find<QLabel>(QString("ruleLabel%1").arg(row));
        return label ? label->text() : QString("<none>");
    }
    // Opens the rule list of a row in edit.
    PopupLayer* openRuleList(int row) {
        MilestoneRuleCell* cell = screen()->ruleCell(row);
        if (!cell)
            return nullptr;
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->labelBox()->geometry().center());
        return cell->list();
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        backend->setJson("get_milestones", milestonesReply());
        backend->setJson("get_milestone_types", typesReply());
        backend->setJson("add_milestone", {{"success", "true"}, {"data", milestone("9", "1", "New milestone", "100")}});
        backend->setJson("save_milestone", {{"success", "true"}});
        backend->setJson("delete_milestone", {{"success", "true"}});
        published.clear();
    }
    void cleanup() { closePage(); }

    // Fixed sizes and texts of the table in read. QRect::right() is x + width - 1, which is why
    // the gap between two cells takes off one more.
    void drawsTheTable() {
        openPage();
        snapshot(home->window.get(), "milestones_page");
        QCOMPARE(find<IconTextButton>("newMilestoneButton")->size(), QSize(120, 32));
        QCOMPARE(find("headerRow")->size(), QSize(600, 32));
        for (const char* header : {"Name", "Rule", "Parameter"})
            QVERIFY2(find<QLabel>(QString("header") + header), header);
        QCOMPARE(find("row1")->size(), QSize(600, 32));
        QCOMPARE(find("nameCell1")->width(), 230);
        QCOMPARE(find("ruleCell1")->width(), 174);
        QCOMPARE(find("parameterCell1")->width(), 70);
        // The rule cell's 10 of space before the parameter.
        QCOMPARE(find("parameterCell1")->x() - find("ruleCell1")->geometry().right() - 1, 10);
        QCOMPARE(cellText("name", 0), QString("First thousand"));
        QCOMPARE(cellText("parameter", 1), QString("5"));
        QCOMPARE(ruleText(1), QString("ROUTES TOPPED"));
        // Row index 1 is announced as row 2: spoken row numbers start at 1.
        QCOMPARE(find("ruleLabel1")->accessibleName(), QString("Rule, row 2: ROUTES TOPPED"));
        QCOMPARE(button("first", 1)->accessibleName(), QString("Edit, row 2"));
        QCOMPARE(button("second", 1)->accessibleName(), QString("Delete, row 2"));

        // 1000 wide: the table area is the window less 200.
        auto* column = page->findChild<QScrollArea*>("milestonesScrollAreaColumn");
        // 1000 - 200 = 800. Retried because the scroll area may get its final width only after a
        // further layout pass.
        QTRY_COMPARE(column->width(), 800);
    }

    // A rule kind that matches none of the loaded ones shows the default
    // rule, in read and in edit.
    void unknownRuleKindsShowTheDefaultRule_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::newRow("kind 4") << 3 << "ZONES REACHED";
        QTest::newRow("no kind") << 4 << "POINTS SCORED";
        QTest::newRow("kind 9") << 5 << "POINTS SCORED";
        QTest::newRow("kind 'null'") << 6 << "POINTS SCORED";
    }
    void unknownRuleKindsShowTheDefaultRule() {
        QFETCH(int, row);
        QFETCH(QString, label);
        openPage();
        QCOMPARE(ruleText(row), label);
        press("first", row);
        QCOMPARE(ruleText(row), label);
        QCOMPARE(screen()->ruleCell(row)->accessibleName(), QString("Rule: %1, row %2").arg(label).arg(row + 1));
        QCOMPARE(MilestonesScreen::ruleLabel({}, "1"), QString("POINTS SCORED"));
    }

    // What the parameter input keeps of typed keys and what the row's
    // record gets.
    void parameterInputRules_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("parameter");
        QTest::newRow("a fourth decimal is left out") << 0 << "12.3456"
                                                      << "12.345"
                                                      << "12.345";
        QTest::newRow("three decimals") << 0 << "12.345"
                                        << "12.345"
                                        << "12.345";
        QTest::newRow("kind 1 seven digits") << 0 << "1500000"
                                             << "999999"
                                             << "999999";
        QTest::newRow("kind 1 at the cap") << 0 << "999999"
                                           << "999999"
                                           << "999999";
        QTest::newRow("kind 2 150") << 1 << "150"
                                    << "99"
                                    << "99";
        QTest::newRow("kind 3 99") << 2 << "99"
                                   << "99"
                                   << "99";
        QTest::newRow("kind 3 99.5") << 2 << "99.5"
                                     << "99"
                                     << "99";
        QTest::newRow("kind 4 unchanged") << 3 << "1500000.125"
                                          << "1500000.125"
                                          << "1500000.125";
        // A milestone without a kind is saved as points.
        QTest::newRow("no kind capped as points") << 4 << "1500000"
                                                  << "999999"
                                                  << "999999";
        QTest::newRow("kind 'null' capped as points") << 6 << "1500000"
                                                      << "999999"
                                                      << "999999";
        QTest::newRow("kind 9 unchanged") << 5 << "1500000"
                                          << "1500000"
                                          << "1500000";
        QTest::newRow("a letter is left out") << 3 << "12a"
                                              << "12"
                                              << "12";
        QTest::newRow("a second point is left out") << 3 << "1.2.5"
                                                    << "1.25"
                                                    << "1.25";
        QTest::newRow("a leading point is left out") << 3 << ".5"
                                                     << "5"
                                                     << "5";
    }
    void parameterInputRules() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, input);
        QFETCH(QString, parameter);
        openPage();
        press("first", row);
        QLineEdit* field = screen()->input(row, "parameter");
        QVERIFY(field);
        QCOMPARE(field->accessibleName(), QString("Parameter, row %1").arg(row + 1));
        field->clear();
        QCOMPARE(loaded().milestones()[row].parameter, QString("0")); // emptied
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), input);
        QCOMPARE(loaded().milestones()[row].parameter, parameter);
    }

    // A value the rule's cap lowers is noted at the input, until a value
    // within the cap is typed.
    void capIsNoted() {
        openPage();
        press("first", 1); // kind 2: at most 99
        QLineEdit* field = screen()->input(1, "parameter");
        field->clear();
        QTest::keyClicks(field, "150");
        QCOMPARE(field->text(), QString("99"));
        QCOMPARE(field->accessibleDescription(), QString("Lowered to 99, the most this rule allows."));
        // Leaves "9", which is within the cap, so the note has to go.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString("9"));
        QCOMPARE(field->accessibleDescription(), QString());
    }

    // The list's size, and where it opens: over the label, or upwards when
    // it would pass the window's bottom.
    void ruleListSizeAndPlace_data() {
        QTest::addColumn<int>("roomBelow"); // from the label's top to the window's bottom
        QTest::addColumn<bool>("upwards");
        QTest::newRow("room below") << 400 << false;
        QTest::newRow("just room") << 190 << false;
        QTest::newRow("100 above the bottom") << 100 << true;
    }
    void ruleListSizeAndPlace() {
        QFETCH(int, roomBelow);
        QFETCH(bool, upwards);
        openPage();
        const int row = 6;
        press("first", row);
        QWidget* label = screen()->ruleCell(row)->labelBox();
        QVERIFY(label);
        QWidget* window = home->window.get();
        const QPoint labelTop = label->mapTo(window, QPoint(0, 0));
        QVERIFY(labelTop.y() > 190);
        window->resize(window->width(), labelTop.y() + roomBelow);
        QTRY_COMPARE(window->height(), labelTop.y() + roomBelow);

        PopupLayer* list = openRuleList(row);
        QVERIFY(list);
        QWidget* panel = list->panel();
        QCOMPARE(panel->height(), 30 * 5 + 40);
        const QPoint at = panel->mapTo(window, QPoint(0, 0));
        QCOMPARE(at.x(), labelTop.x());
        QCOMPARE(at.y(), upwards ? labelTop.y() - 190 : labelTop.y() - 5); // upwards: the label stays uncovered
        QVERIFY(panel->geometry().bottom() < window->height());
        snapshot(window, QString("milestones_rule_list_%1").arg(roomBelow));
        QTest::keyClick(panel, Qt::Key_Escape);
        QTRY_VERIFY(!screen()->ruleCell(row)->list());
    }

    // The list is 131 wide; a name that needs more to keep 10 free on both
    // sides of it widens the list rather than touching the frame or being
    // cut.
    void ruleListTextsKeepClearOfTheFrame_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("wider");
        // `wider`: wider than 131 whatever the font; else 131 unless the
        // font's names need more (the Windows fonts draw wider).
        QTest::newRow("short names") << QStringList{"POINTS SCORED", "ROUTES TOPPED"} << false;
        QTest::newRow("ROUTES FLASHED") << ruleNames << false;
        QTest::newRow("a long name") << QStringList{"POINTS SCORED", "MOST ROUTES FLASHED IN ONE DAY"} << true;
    }
    void ruleListTextsKeepClearOfTheFrame() {
        QFETCH(QStringList, names);
        QFETCH(bool, wider);
        backend->setJson("get_milestone_types", typesReply(names));
        openPage();
        home->window->resize(1280, 800);
        press("first", 0);
        PopupLayer* list = openRuleList(0);
        QVERIFY(list);
        QWidget* panel = list->panel();
        snapshot(home->window.get(), QString("milestones_rule_list_") + QTest::currentDataTag());
        const auto entries = panel->findChildren<QWidget*>("ruleEntry");
        int widest = 0;
        for (QWidget* entry : entries) {
            auto* label = entry->findChild<ElidedLabel*>("ruleEntryName");
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->fullText()));
        }
        QVERIFY(panel->width() >= 131);
        if (wider)
            QVERIFY(panel->width() > 131);
        else if (widest + 2 * 10 + 2 <= 131)
            QCOMPARE(panel->width(), 131); // no wider than the names need
        QCOMPARE(entries.size(), names.size());
        for (QWidget* entry : entries) {
            auto* label = entry->findChild<ElidedLabel*>("ruleEntryName");
            QCOMPARE(label->text(), label->fullText()); // not cut
            const int left = label->mapTo(panel, QPoint(label->indent(), 0)).x();
            const int right = left + label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(
                left >= 10 && right <= panel->width() - 10,
                qPrintable(QString("%1: %2 to %3 of %4").arg(label->text()).arg(left).arg(right).arg(panel->width())));
            QCOMPARE(entry->width(), panel->width());
        }
        QTest::keyClick(panel, Qt::Key_Escape);
        QTRY_VERIFY(!screen()->ruleCell(0)->list());
    }

    // Each header starts where its column's cells start, in read and in
    // edit; "Parameter" stands over its 70-wide column with the word whole,
    // clear of the row's buttons.
    void headersStandOverTheirColumns_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("cell");
        for (bool editing : {false, true}) {
            const char* mode = editing ? "edit" : "read";
            QTest::addRow("%s: Name", mode) << editing << "Name"
                                            << "nameCell0";
            QTest::addRow("%s: Rule", mode) << editing << "Rule"
                                            << "ruleCell0";
            QTest::addRow("%s: Parameter", mode) << editing << "Parameter"
                                                 << "parameterCell0";
        }
    }
    void headersStandOverTheirColumns() {
        QFETCH(bool, editing);
        QFETCH(QString, header);
        QFETCH(QString, cell);
        openPage();
        if (editing)
            press("first", 0);
        auto* table = screen()->table();
        QWidget* row = table->rowWidget(0);
        auto* label = table->findChild<QLabel*>("header" + header);
        QWidget* column = row->findChild<QWidget*>(cell);
        QVERIFY(label && column);
        while (column->parentWidget() != row) // the input's frame in edit
            column = column->parentWidget();
        QCOMPARE(label->mapTo(table, QPoint(0, 0)).x(), column->mapTo(table, QPoint(0, 0)).x());
        QCOMPARE(label->indent(), 10);
        QVERIFY(label->width() >= label->indent() + label->fontMetrics().horizontalAdvance(header));
        if (header == "Parameter") {
            QCOMPARE(column->width(), 70);
            QVERIFY(label->mapTo(table, QPoint(label->width(), 0)).x() <=
                    button("first", 0)->mapTo(table, QPoint(0, 0)).x());
        }
    }

    // An entry names its rule; choosing one shows it at once (no loading
    // view), caps the parameter for it and closes the list; a click outside
    // changes nothing.
    void choosingARule() {
        openPage();
        press("first", 0);
        // Entering edit has published a state of its own, which must not count below.
        published.clear();
        PopupLayer* list = openRuleList(0);
        QVERIFY(list);
        // The list's layer takes clicks beside the panel too; (5, 5) is near its corner and hits
        // no entry.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!screen()->ruleCell(0)->list());
        QVERIFY(published.isEmpty());

        list = openRuleList(0);
        QVERIFY(list);
        QStringList entries;
        for (QWidget* entry : list->panel()->findChildren<QWidget*>("ruleEntry"))
            entries << entry->accessibleName();
        QCOMPARE(entries, ruleNames);
        // Index 2 is kind "3", whose cap of 99 is below the row's 1000.
        QWidget* flashed = list->panel()->findChildren<QWidget*>("ruleEntry")[2];
        MilestonesScreen* before = screen();
        click(flashed);
        QTRY_VERIFY(screen() && screen() != before);
        // Exactly one state, and not "loading": the choice is applied to the loaded state without
        // going to the server.
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(ruleText(0), QString("ROUTES FLASHED"));
        QCOMPARE(screen()->input(0, "parameter")->text(), QString("99")); // 1000 over the cap of kind 3
        QCOMPARE(loaded().milestones()[0].milestoneTypeId, QString("3"));
        // The layer may be gone or merely hidden while it waits to be deleted; either counts as
        // closed.
        QVERIFY(!page->findChild<PopupLayer*>("ruleList") || !page->findChild<PopupLayer*>("ruleList")->isVisible());
        // Choosing a rule changes the record only. Nothing is sent until the row is saved.
        QVERIFY(backend->requests("save_milestone").isEmpty());
    }

    // The save sends the row's record capped for its kind; once it is done
    // the row is in read and shows the capped value.
    void saveShowsTheCappedParameter() {
        openPage();
        press("first", 6); // kind "null": not capped while typing
        QLineEdit* name = screen()->input(6, "name");
        QCOMPARE(name->accessibleName(), QString("Name, row 7"));
        name->clear();
        QTest::keyClicks(name, "Million");
        // Cleared first, because the typed digits would otherwise be added to the row's "8".
        screen()->input(6, "parameter")->clear();
        QTest::keyClicks(screen()->input(6, "parameter"), "1500000");
        // The same button saves when the row is in edit. press() waits for the redrawn table, so
        // the row's status can be read straight after it.
        press("first", 6);
        QCOMPARE(loaded().rowStatus()[6], RowStatus::read);
        // The cap is applied to the record itself, so the cell and the request agree: 1500000
        // becomes 999999 in both.
        QCOMPARE(cellText("parameter", 6), QString("999999"));
        QCOMPARE(cellText("name", 6), QString("Million"));
        QTRY_COMPARE(backend->requests("save_milestone").size(), 1);
        // Compares names, values and order of the fields. The kind goes out as the unchanged
        // string "null", although the row is shown and capped like "POINTS SCORED".
        QCOMPARE(backend->requests("save_milestone")[0].fields,
                 (QList<std::pair<QString, QString>>{{"token", "tok-9"},
                                                     {"user_id", "17"},
                                                     {"milestone_id", "7"},
                                                     {"milestone_type_id", "null"},
                                                     {"name", "Million"},
                                                     {"parameter", "999999"}}));
        QCOMPARE(home->takeMessage(1000), QString()); // a done save says nothing
    }

    void failedSaveIsSaidAndTheRowKeepsItsValues_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Without a "msg" a fixed reason follows the heading; the next row has one, and it is
        // shown in its place.
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false"})")
                                 << "Saving failed!\nThe server refused the changes.";
        QTest::newRow("refused with its reason")
            << 200 << QByteArray(R"({"success":"false","msg":"Name is too long (at most 200 characters)."})")
            << "Saving failed!\nName is too long (at most 200 characters).";
        // A status of 500 goes through the exception text instead of the refusal text.
        QTest::newRow("failed") << 500 << QByteArray("{}") << "Saving failed!\nException: Server error";
    }
    // The row stays in edit with the typed values, to be saved again.
    void failedSaveIsSaidAndTheRowKeepsItsValues() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        openPage();
        // Set after the page has loaded; only the save is made to fail.
        backend->setReply("save_milestone", rawReply(status, body));
        press("first", 3);
        // End puts the caret behind the "10", so the typed ".5" gives 10.5. Kind 4 has no cap that
        // would change it.
        QTest::keyClick(screen()->input(3, "parameter"), Qt::Key_End);
        QTest::keyClicks(screen()->input(3, "parameter"), ".5");
        // A plain click and not press(): what is waited for is the message, not a new table.
        click(button("first", 3));
        QCOMPARE(home->takeMessage(), message);
        QCOMPARE(loaded().rowStatus()[3], RowStatus::edit);
        QCOMPARE(screen()->input(3, "parameter")->text(), QString("10.5"));
    }

    void deleteReloadsOrShowsTheErrorDialog() {
        openPage();
        backend->setReply("delete_milestone", rawReply(200, R"({"success":"false"})"));
        click(button("second", 2));
        QTRY_VERIFY(home->dialog("deleteMilestoneAlert"));
        OverlayDialog* notice = home->dialog("deleteMilestoneAlert");
        QCOMPARE(notice->findChild<QLabel*>("deleteMilestoneTitle")->text(), QString("Error"));
        QCOMPARE(notice->findChild<QLabel*>("deleteMilestoneText")->text(),
                 QString("Failed to delete the milestone.\nPlease try again later."));
        QCOMPARE(notice->findChild<QPushButton*>("okButton")->text(), QString("OK"));
        QCOMPARE(notice->findChildren<QPushButton*>().size(), 1);
        snapshot(home->window.get(), "milestones_delete_error");
        // An outside click leaves it open; OK closes it.
        QTest::mouseClick(notice->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(home->dialog("deleteMilestoneAlert"));
        click(notice->findChild<QPushButton*>("okButton"));
        QTRY_VERIFY(!home->dialog("deleteMilestoneAlert"));
        QCOMPARE(loaded().rowStatus()[2], RowStatus::read);
        QCOMPARE(loaded().milestones().size(), 7);
        QCOMPARE(backend->requests("delete_milestone")[0].field("milestone_id"), QString("3"));

        // Failed outright: the same dialog.
        backend->setReply("delete_milestone", rawReply(500, "{}"));
        click(button("second", 2));
        QTRY_VERIFY(home->dialog("deleteMilestoneAlert"));
        click(home->dialog("deleteMilestoneAlert")->findChild<QPushButton*>("okButton"));
        QTRY_VERIFY(!home->dialog("deleteMilestoneAlert"));

        // Done: the table loads again, every row in read, the flag carried.
        press("first", 0);
        backend->setJson("delete_milestone", {{"success", "true"}});
        backend->setJson("get_milestones",
                         {{"success", "true"}, {"data", QJsonArray{milestone("1", "1", "First thousand", "1000")}}});
        backend->clearRequests();
        click(button("second", 2));
        QTRY_COMPARE(backend->requests("get_milestones").size(), 1);
        waitForTable();
        QTRY_COMPARE(loaded().milestones().size(), 1);
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::read}));
        QVERIFY(!home->dialog("deleteMilestoneAlert"));
    }

    void newAppendsARowInEdit() {
        openPage();
        MilestonesScreen* before = screen();
        find<IconTextButton>("newMilestoneButton")->tap();
        QTRY_VERIFY(screen() && screen() != before);
        // Seven loaded rows plus one, so the new row has index 7. Its name and parameter come from
        // the scripted add_milestone reply.
        QCOMPARE(loaded().milestones().size(), 8);
        QCOMPARE(screen()->input(7, "name")->text(), QString("New milestone"));
        QCOMPARE(screen()->input(7, "parameter")->text(), QString("100"));
        QCOMPARE(ruleText(7), QString("POINTS SCORED"));
        // No input in the row before it: only the new row is in edit.
        QCOMPARE(screen()->input(6, "name"), nullptr);
    }

    // A failed load or "New" shows the failure and Refresh instead of
    // loading for ever.
    void failuresShowRefresh_data() {
        QTest::addColumn<bool>("onNew");
        QTest::newRow("load") << false;
        QTest::newRow("new") << true;
    }
    void failuresShowRefresh() {
        QFETCH(bool, onNew);
        if (onNew) {
            openPage();
            backend->setReply("add_milestone", rawReply(500, "{}"));
            find<IconTextButton>("newMilestoneButton")->tap();
        } else {
            backend->setReply("get_milestone_types", rawReply(500, "{}"));
            home = std::make_unique<SignedInHome>(*backend);
            cubit = MilestonesPageCubit::create("42", home->auth);
            page = new MilestonesPage(cubit, home->screen);
            page->setGeometry(home->screen->rect());
            page->show();
        }
        QTRY_VERIFY(page->findChild<QPushButton*>("refreshLink") &&
                    page->findChild<QPushButton*>("refreshLink")->isVisible());
        QTRY_VERIFY(page->findChild<QLabel*>("errorMessage")->text().contains("Server error"));
        backend->setJson("get_milestone_types", typesReply());
        click(page->findChild<QPushButton*>("refreshLink"));
        waitForTable();
        QCOMPARE(loaded().milestones().size(), 7);
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>(7, RowStatus::read));
    }
};

// Supplies main() with a QApplication. The .moc include after it brings in the meta-object code
// for the class defined above.
QTEST_MAIN(TestMilestonesPage)
#include "test_milestones_page.moc"
