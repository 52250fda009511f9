// The categories page offscreen against the scripted backend: the table as
// drawn, rows switching between read and edit with typed text kept in the
// records, saving with its failure dialog, deleting with its notice, "New",
// and the error view of a failed load.
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/dashboard/dashboard_menu_pages/categories_page.h"
#include "table_page_harness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds one category record as the backend sends it, with every value a string, numbers included.
// The description follows from the name, so "Women" gives "Women climbers". The event id "42" is
// the one the tests pass to the cubit.
QJsonObject category(const char* id, const char* name, const char* fee = "30") {
    return {{"id", id},   {"event_id", "42"}, {"name", name}, {"description", QString(name) + " climbers"},
            {"fee", fee}, {"seats", "20"}};
}
// Row indexes in the tests start at 0 and ids at 1, so row 1 is "Men" with id "2". Only "Youth"
// has a fee of 15, which lets a check on row 2 tell it from a neighbour.
QJsonObject categoriesReply() {
    return {{"success", "true"},
            {"data", QJsonArray{category("1", "Women"), category("2", "Men"), category("3", "Youth", "15")}}};
}

} // namespace

class TestCategoriesPage
    : public QObject,
      TablePageHarness<CategoriesPageCubit, CategoriesPage, CategoriesScreen, CategoriesPageLoadedState> {
    Q_OBJECT

    void openPage() {
        showPage([](SignedInHome& home) { return CategoriesPageCubit::create("42", home.auth); });
    }

    // The rows of the loaded state; -1 while it is not loaded.
    int rowCount() const {
        const auto* state = cubit->as<CategoriesPageLoadedState>();
        return state ? int(state->rows.size()) : -1;
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        backend->setJson("get_categories", categoriesReply());
        backend->setJson("add_category", {{"success", "true"}, {"data", category("9", "New category", "0")}});
        backend->setJson("save_category", {{"success", "true"}});
        backend->setJson("delete_category", {{"success", "true"}});
    }
    void cleanup() { closePage(); }

    void drawsTheTable() {
        openPage();
        snapshot(home->window.get(), "categories_page");
        QCOMPARE(find<IconTextButton>("newCategoryButton")->size(), QSize(120, 32));
        QCOMPARE(find<QLabel>("mandatoryNote")->text(), QString("Name and Entry fee are mandatory fields"));
        QCOMPARE(find<QLabel>("mandatoryNote")->font().pixelSize(), 11);
        QCOMPARE(find("headerRow")->size(), QSize(580, 32));
        for (const char* header : {"Name", "Description", "Entry Fee", "Seats"})
            QVERIFY2(find<QLabel>(QString("header") + header), header);
        QCOMPARE(find("row2")->size(), QSize(600, 32));
        QCOMPARE(find("feeCell2")->width(), 90);
        QCOMPARE(cellText("fee", 2), QString("15"));
        QCOMPARE(cellText("name", 0), QString("Women"));
        QCOMPARE(button("first", 1)->accessibleName(), QString("Edit, row 2"));
        QCOMPARE(button("second", 1)->accessibleName(), QString("Delete, row 2"));

        // 1000 wide: the table area is the window less 200.
        auto* column = page->findChild<QScrollArea*>("categoriesScrollAreaColumn");
        QTRY_COMPARE(column->width(), 800);
    }

    // Two rows in edit at once; saving one sends its inputs, keeps it in
    // edit until the reply and leaves the other in edit; typed text lives in
    // the record, and Cancel puts the stored values back.
    void editsSavesAndCancels() {
        openPage();
        press("first", 0);
        press("first", 1);
        QVERIFY(find<QLineEdit>("nameCell0"));
        QCOMPARE(find<QLineEdit>("nameCell1")->accessibleName(), QString("Name, row 2"));
        QCOMPARE(find<QLineEdit>("feeCell1")->accessibleName(), QString("Entry Fee, row 2"));
        QCOMPARE(button("first", 1)->accessibleName(), QString("Save, row 2"));

        // End puts the cursor behind the stored text, so the typed keys append to it: "Men"
        // becomes "Men Open". The inputs are looked up only after both presses, since each press
        // replaced the table.
        QTest::keyClick(find<QLineEdit>("nameCell1"), Qt::Key_End);
        QTest::keyClicks(find<QLineEdit>("nameCell1"), " Open");
        find<QLineEdit>("seatsCell1")->clear();
        QTest::keyClicks(find<QLineEdit>("seatsCell1"), "35");
        QCOMPARE(loaded().categories()[1].name, QString("Men Open"));

        TestBackend::Reply slow = rawReply(200, R"({"success":"true"})");
        // The delay leaves a stretch in which the backend has the request but the page has no
        // reply. Without it, the check below that the row is still in edit could come too late.
        slow.headDelayMs = 300;
        backend->setReply("save_category", slow);
        click(button("first", 1)); // save
        QTRY_COMPARE(backend->requests("save_category").size(), 1);
        const auto sent = backend->requests("save_category")[0];
        QCOMPARE(sent.field("id"), QString("2"));
        QCOMPARE(sent.field("name"), QString("Men Open"));
        QCOMPARE(sent.field("seats"), QString("35"));
        QCOMPARE(sent.field("event_id"), QString("42"));
        QCOMPARE(loaded().rowStatus()[1], RowStatus::edit); // until the reply
        QTRY_COMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::edit, RowStatus::read, RowStatus::read}));
        waitForTable();
        QCOMPARE(cellText("name", 1), QString("Men Open"));
        QVERIFY(find<QLineEdit>("nameCell0")); // still in edit

        // Cancel: nothing sent, the stored text is back at once.
        QTest::keyClick(find<QLineEdit>("nameCell0"), Qt::Key_End);
        QTest::keyClicks(find<QLineEdit>("nameCell0"), "!");
        // Row 0 is in edit, so its second button is Cancel here. In a row in read the same call
        // would send a delete.
        press("second", 0);
        QCOMPARE(cellText("name", 0), QString("Women"));
        QCOMPARE(loaded().categories()[0].name, QString("Women"));
        QCOMPARE(backend->requests("save_category").size(), 1);
        QVERIFY(!home->dialog("responseDialog"));
        // A saved row cancelled later shows what was saved.
        press("first", 1);
        find<QLineEdit>("nameCell1")->setText("Men Closed");
        press("second", 1);
        // Cancel goes back to the values of the last successful save, "Men Open", and not to the
        // "Men" that was first loaded.
        QCOMPARE(cellText("name", 1), QString("Men Open"));
    }

    // The keys of a row in edit: Enter in an input saves it, Escape cancels
    // it and restores the stored values; the other row stays as it was.
    void enterSavesAndEscapeCancels() {
        openPage();
        press("first", 0);
        press("first", 1);
        QTest::keyClick(find<QLineEdit>("seatsCell1"), Qt::Key_End);
        // The stored seats are "20", so one more "0" at the end makes the "200" checked after the
        // save.
        QTest::keyClicks(find<QLineEdit>("seatsCell1"), "0");
        CategoriesScreen* before = screen();
        QTest::keyClick(find<QLineEdit>("seatsCell1"), Qt::Key_Return);
        QTRY_VERIFY(screen() && screen() != before);
        QTRY_COMPARE(backend->requests("save_category").size(), 1);
        QCOMPARE(backend->requests("save_category")[0].field("id"), QString("2"));
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::edit, RowStatus::read, RowStatus::read}));
        QCOMPARE(cellText("seats", 1), QString("200"));

        find<QLineEdit>("nameCell0")->setText("Typed");
        before = screen();
        QTest::keyClick(find<QLineEdit>("nameCell0"), Qt::Key_Escape);
        QTRY_VERIFY(screen() && screen() != before);
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::read, RowStatus::read, RowStatus::read}));
        QCOMPARE(cellText("name", 0), QString("Women"));
        QCOMPARE(backend->requests("save_category").size(), 1);

        // In read, the keys do nothing to the row.
        before = screen();
        QTest::keyClick(button("first", 0), Qt::Key_Escape);
        // A fixed wait, because something that must not happen can't be polled for; the same table
        // must still be shown after it.
        QTest::qWait(50);
        QCOMPARE(screen(), before);
    }

    // A save that is not done leaves the row in edit with what was typed,
    // and says why until it is dismissed; a second save then goes through.
    void failedSaveKeepsTheRowInEdit_data() {
        // A refusal comes with status 200 and is told by "success" in the body, with the server's
        // "msg" shown if there is one and a general text if not. Status 500 takes the other path
        // and shows the exception's text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false"})")
                                 << "Saving failed!\nThe server refused the changes.";
        QTest::newRow("refused with its reason")
            << 200 << QByteArray(R"({"success":"false","msg":"Name must not be empty."})")
            << "Saving failed!\nName must not be empty.";
        QTest::newRow("failed") << 500 << QByteArray("{}") << "Saving failed!\nException: Server error";
    }
    void failedSaveKeepsTheRowInEdit() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        openPage();
        backend->setReply("save_category", rawReply(status, body));
        press("first", 2);
        find<QLineEdit>("nameCell2")->clear();
        click(button("first", 2)); // an empty name is sent as it is
        // The message stays until it is dismissed.
        QTRY_VERIFY(home->dialog("responseDialog"));
        QTest::qWait(2500);
        QCOMPARE(home->takeMessage(0), message);
        QCOMPARE(backend->requests("save_category")[0].field("name"), QString(""));
        QCOMPARE(loaded().rowStatus()[2], RowStatus::edit);
        QCOMPARE(find<QLineEdit>("nameCell2")->text(), QString(""));

        backend->setJson("save_category", {{"success", "true"}});
        QTest::keyClicks(find<QLineEdit>("nameCell2"), "Kids");
        click(button("first", 2));
        QTRY_COMPARE(loaded().rowStatus()[2], RowStatus::read);
        waitForTable();
        QCOMPARE(cellText("name", 2), QString("Kids"));
        // The refused save was recorded as well, so the second one is the last request and not the
        // first.
        QCOMPARE(backend->requests("save_category").last().field("name"), QString("Kids"));
    }

    // The number cells keep what the backend can store as they are typed;
    // a value it would still refuse is marked at its cell, and the save
    // sends nothing.
    void numberCells_data() {
        // "kept" is what the input holds after the typing, and "problem" the description it then
        // carries. An empty problem also means that the save must go out with the kept text as it
        // stands, so "12,5" is sent with its comma.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fee amount") << "fee"
                                    << "12.50"
                                    << "12.50"
                                    << "";
        QTest::newRow("fee comma") << "fee"
                                   << "12,5"
                                   << "12,5"
                                   << "";
        QTest::newRow("fee letters and minus") << "fee"
                                               << "-5abc"
                                               << "5"
                                               << "";
        QTest::newRow("fee third decimal") << "fee"
                                           << "9.999"
                                           << "9.99"
                                           << "";
        QTest::newRow("fee empty") << "fee"
                                   << ""
                                   << ""
                                   << "";
        // "12." has to be accepted while typing, since "12.50" passes through it, but it is no
        // finished amount, so it is marked and the save is held back.
        QTest::newRow("fee trailing point") << "fee"
                                            << "12."
                                            << "12."
                                            << "Fee must be an amount of 0 or more, such as 25 or 12.50.";
        QTest::newRow("seats letters") << "seats"
                                       << "4x0"
                                       << "40"
                                       << "";
        QTest::newRow("seats empty") << "seats"
                                     << ""
                                     << ""
                                     << "";
        // The eighth digit is dropped, which leaves 2000000. Seven digits must fit because 1000000
        // is allowed, so the cell can still hold a number over the limit and the message has to
        // catch it.
        QTest::newRow("seats over the most") << "seats"
                                             << "20000000"
                                             << "2000000"
                                             << "Seats must be a whole number from 0 to 1000000.";
    }
    void numberCells() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, problem);
        openPage();
        press("first", 0);
        QLineEdit* input = find<QLineEdit>(field + "Cell0");
        input->clear();
        // Typed key by key because setText() would bypass an input's validator. For the empty rows
        // this types nothing and the input stays cleared.
        QTest::keyClicks(input, typed);
        QCOMPARE(input->text(), kept);
        QCOMPARE(input->accessibleDescription(), problem);
        click(button("first", 0));
        if (problem.isEmpty()) {
            QTRY_COMPARE(backend->requests("save_category").size(), 1);
            QCOMPARE(backend->requests("save_category")[0].field(field), kept);
        } else {
            QTest::qWait(100);
            QVERIFY(backend->requests("save_category").isEmpty());
            QCOMPARE(loaded().rowStatus()[0], RowStatus::edit);
            // The click was on Save, so this shows that the focus was sent back to the cell with
            // the problem.
            QCOMPARE(QApplication::focusWidget(), input);
        }
    }

    void deleteReloadsOrShowsTheNotice() {
        openPage();
        backend->setReply("delete_category", rawReply(200, R"({"success":"false"})"));
        click(button("second", 2));
        QTRY_VERIFY(home->dialog("deleteCategoryAlert"));
        OverlayDialog* notice = home->dialog("deleteCategoryAlert");
        QCOMPARE(notice->box()->size(), QSize(350, 270));
        QCOMPARE(notice->findChild<QLabel*>("deleteCategoryTitle")->text(), QString("Delete category"));
        QCOMPARE(notice->findChild<QLabel*>("deleteCategoryText")->text(),
                 QString("You can't delete this category now."));
        QCOMPARE(notice->findChild<QLabel*>("deleteCategoryText2")->text(),
                 QString("There are routes assigned to this category.  Please, delete remove the routes first"));
        QCOMPARE(notice->findChild<QPushButton*>("okButton")->width(), 50);
        // An outside click leaves it open; Ok closes it.
        QTest::mouseClick(notice->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(home->dialog("deleteCategoryAlert"));
        click(notice->findChild<QPushButton*>("okButton"));
        QTRY_VERIFY(!home->dialog("deleteCategoryAlert"));
        QCOMPARE(loaded().rowStatus()[2], RowStatus::read);
        QCOMPARE(loaded().categories().size(), 3);

        // Done: the table loads again, every row in read.
        press("first", 0);
        backend->setJson("delete_category", {{"success", "true"}});
        // The reply holds one row on purpose: dropping the deleted row locally would leave two, so
        // a count of one proves that the list came from the server again. Row 0 was put in edit to
        // show that the reload ends that as well.
        backend->setJson("get_categories", {{"success", "true"}, {"data", QJsonArray{category("1", "Women")}}});
        // Forgets the load made by openPage(), so the one get_categories request counted below is
        // the reload.
        backend->clearRequests();
        click(button("second", 2));
        QTRY_COMPARE(backend->requests("get_categories").size(), 1);
        QCOMPARE(backend->requests("delete_category")[0].field("id"), QString("3"));
        waitForTable();
        QTRY_COMPARE(loaded().categories().size(), 1);
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::read}));
        QVERIFY(!home->dialog("deleteCategoryAlert"));
    }

    // A delete answered after the page closed opens nothing.
    void deleteAfterThePageClosedShowsNothing() {
        openPage();
        TestBackend::Reply slow = rawReply(200, R"({"success":"false"})");
        slow.headDelayMs = 300;
        backend->setReply("delete_category", slow);
        click(button("second", 0));
        delete page;
        QTRY_COMPARE(backend->requests("delete_category").size(), 1);
        // Waits well past the 300 ms delay, so the refusal has time to arrive. The test still
        // holds the cubit, so only the page is gone by then.
        QTest::qWait(500);
        QVERIFY(!home->dialog("deleteCategoryAlert"));
    }

    void newTwiceAppendsTwoRowsInEdit() {
        openPage();
        for (int i = 0; i < 2; ++i) {
            CategoriesScreen* before = screen();
            find<IconTextButton>("newCategoryButton")->tap();
            // Each round waits for its new row, because a second "New" during a running request is
            // ignored.
            QTRY_VERIFY(screen() && screen() != before);
        }
        QCOMPARE(loaded().categories().size(), 5);
        QCOMPARE(find<QLineEdit>("nameCell3")->text(), QString("New category"));
        QCOMPARE(find<QLineEdit>("nameCell4")->text(), QString("New category"));
        QCOMPARE(find<QLineEdit>("feeCell4")->text(), QString("0"));
        // Asks for a QLineEdit, so null here means that row 2 is not in edit: the new rows went in
        // behind the existing ones and left the last of them in read.
        QCOMPARE(find<QLineEdit>("nameCell2"), nullptr);
    }

    // "New" pressed again while its request runs sends nothing more; the
    // new row cancelled before it was ever saved is deleted again, and one
    // that was saved stays.
    void newSendsOnceAndCancelDeletesItAgain() {
        openPage();
        TestBackend::Reply slow =
            rawReply(200, jsonBody({{"success", "true"}, {"data", category("9", "New category", "0")}}));
        slow.headDelayMs = 300;
        backend->setReply("add_category", slow);
        // The first tap may take the button away together with its table; the QPointer makes the
        // second tap happen only if it is still there.
        const QPointer<IconTextButton> newButton = find<IconTextButton>("newCategoryButton");
        newButton->tap();
        if (newButton)
            newButton->tap();
        cubit->addNewCategory(); // as a press that reaches a table on its way out would
        // Uses rowCount() because the state may not be the loaded one at each try; -1 then simply
        // counts as not yet 4.
        QTRY_COMPARE(rowCount(), 4);
        waitForTable();
        QCOMPARE(backend->requests("add_category").size(), 1);

        press("second", 3); // Cancel
        QTRY_COMPARE(backend->requests("delete_category").size(), 1);
        QCOMPARE(backend->requests("delete_category")[0].field("id"), QString("9"));
        QTRY_COMPARE(rowCount(), 3);
        waitForTable();
        QCOMPARE(find("nameCell3"), nullptr);

        // Saved first, then edited and cancelled: nothing is deleted.
        backend->setJson("add_category", {{"success", "true"}, {"data", category("10", "New category", "0")}});
        CategoriesScreen* before = screen();
        find<IconTextButton>("newCategoryButton")->tap();
        QTRY_VERIFY(screen() && screen() != before);
        find<QLineEdit>("nameCell3")->setText("Veterans");
        click(button("first", 3));
        QTRY_COMPARE(loaded().rowStatus()[3], RowStatus::read);
        waitForTable();
        press("first", 3);
        press("second", 3);
        QTest::qWait(100);
        // The one request is the delete of row "9" from the first half; the requests were not
        // cleared, so a second would show here.
        QCOMPARE(backend->requests("delete_category").size(), 1);
        QCOMPARE(cellText("name", 3), QString("Veterans"));
    }

    // A long table keeps its place when a row switches, and a row added
    // with "New" comes into view with its name input focused.
    void longTableKeepsItsPlace() {
        QJsonArray many;
        for (int id = 1; id <= 40; ++id)
            many.append(category(QByteArray::number(id).constData(), "Group"));
        backend->setJson("get_categories", {{"success", "true"}, {"data", many}});
        openPage();
        // Looks for the visible scroll area at each call, since every redraw brings a new one
        // under the same name.
        auto column = [&] {
            QScrollArea* shown = nullptr;
            for (auto* area : page->findChildren<QScrollArea*>("categoriesScrollAreaColumn"))
                if (area->isVisible())
                    shown = area;
            return shown;
        };
        // Until the layout is done the scroll range is 0, and setting 500 would be cut back to 0.
        QTRY_VERIFY(column()->verticalScrollBar()->maximum() > 0);
        column()->verticalScrollBar()->setValue(500);
        press("first", 30);
        QTRY_COMPARE(column()->verticalScrollBar()->value(), 500);

        CategoriesScreen* before = screen();
        find<IconTextButton>("newCategoryButton")->tap();
        QTRY_VERIFY(screen() && screen() != before);
        // The 40 loaded rows have the indexes 0 to 39, so the added one is row 40.
        QTRY_VERIFY(find<QLineEdit>("nameCell40") && find<QLineEdit>("nameCell40")->hasFocus());
        QCOMPARE(column()->verticalScrollBar()->value(), column()->verticalScrollBar()->maximum());
    }

    // A failed load shows the failure and Refresh instead of loading for ever.
    void failedLoadShowsRefresh() {
        // Set before the cubit is created, so that the first load fails. The page is then built by
        // hand, because openPage() would wait for a table that a failed load doesn't bring.
        backend->setReply("get_categories", rawReply(500, "{}"));
        home = std::make_unique<SignedInHome>(*backend);
        cubit = CategoriesPageCubit::create("42", home->auth);
        page = new CategoriesPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        QTRY_VERIFY(page->findChild<QPushButton*>("refreshLink"));
        QTRY_VERIFY(page->findChild<QLabel*>("errorMessage")->text().contains("Server error"));
        // The working reply must be in place before Refresh is clicked, as the click starts the
        // next load.
        backend->setJson("get_categories", categoriesReply());
        click(page->findChild<QPushButton*>("refreshLink"));
        waitForTable();
        QCOMPARE(loaded().categories().size(), 3);
    }
};

// Generates main() with a QApplication and runs the private slots as tests. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCategoriesPage)
#include "test_categories_page.moc"
