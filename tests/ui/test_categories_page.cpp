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
#include "signed_in_home.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

QJsonObject category(const char* id, const char* name, const char* fee = "30") {
    return {{"id", id},   {"event_id", "42"}, {"name", name}, {"description", QString(name) + " climbers"},
            {"fee", fee}, {"seats", "20"}};
}
QJsonObject categoriesReply() {
    return {{"success", "true"},
            {"data", QJsonArray{category("1", "Women"), category("2", "Men"), category("3", "Youth", "15")}}};
}

void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestCategoriesPage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    std::shared_ptr<CategoriesPageCubit> cubit;
    QPointer<CategoriesPage> page;

    void openPage() {
        home = std::make_unique<SignedInHome>(*backend);
        cubit = CategoriesPageCubit::create("42", home->auth);
        page = new CategoriesPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        waitForTable();
    }
    void waitForTable() { QTRY_VERIFY(screen() && screen()->isVisible()); }
    CategoriesScreen* screen() const {
        CategoriesScreen* found = nullptr;
        for (auto* shown : page->findChildren<CategoriesScreen*>())
            if (shown->isVisible())
                found = shown;
        return found;
    }
    // The shown control of that object name.
    template <class T = QWidget> T* find(const QString& name) const {
        CategoriesScreen* shown = screen();
        return shown ? shown->findChild<T*>(name) : nullptr;
    }
    QToolButton* button(const char* which, int row) const {
        return find<QToolButton>(QString("%1Button%2").arg(which).arg(row));
    }
    // Presses a row button and waits for the redrawn table.
    void press(const char* which, int row) {
        QToolButton* pressed = button(which, row);
        QVERIFY(pressed);
        CategoriesScreen* before = screen();
        click(pressed);
        QTRY_VERIFY(screen() && screen() != before);
    }
    const CategoriesPageLoadedState& loaded() const { return *cubit->as<CategoriesPageLoadedState>(); }
    QString cellText(const QString& field, int row) const {
        QWidget* cell = find(QString("%1Cell%2").arg(field).arg(row));
        if (auto* input = qobject_cast<QLineEdit*>(cell))
            return input->text();
        auto* label = qobject_cast<QLabel*>(cell);
        return label ? label->accessibleName().section(": ", 1) : QString("<none>");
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
    void cleanup() {
        delete page;
        cubit.reset();
        home.reset();
    }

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

    // Two rows in edit at once; saving one sends its inputs and leaves the
    // other in edit; typed text lives in the record.
    void editsSavesAndCancels() {
        openPage();
        press("first", 0);
        press("first", 1);
        QVERIFY(find<QLineEdit>("nameCell0"));
        QCOMPARE(find<QLineEdit>("nameCell1")->accessibleName(), QString("Name, row 2"));
        QCOMPARE(find<QLineEdit>("feeCell1")->accessibleName(), QString("Entry Fee, row 2"));
        QCOMPARE(button("first", 1)->accessibleName(), QString("Save, row 2"));

        QTest::keyClick(find<QLineEdit>("nameCell1"), Qt::Key_End);
        QTest::keyClicks(find<QLineEdit>("nameCell1"), " Open");
        find<QLineEdit>("seatsCell1")->clear();
        QTest::keyClicks(find<QLineEdit>("seatsCell1"), "many");
        QCOMPARE(loaded().categories()[1].name, QString("Men Open"));

        press("first", 1); // save
        QTRY_COMPARE(backend->requests("save_category").size(), 1);
        const auto sent = backend->requests("save_category")[0];
        QCOMPARE(sent.field("id"), QString("2"));
        QCOMPARE(sent.field("name"), QString("Men Open"));
        QCOMPARE(sent.field("seats"), QString("many")); // any text goes
        QCOMPARE(sent.field("event_id"), QString("42"));
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::edit, RowStatus::read, RowStatus::read}));
        QCOMPARE(cellText("name", 1), QString("Men Open"));
        QVERIFY(find<QLineEdit>("nameCell0")); // still in edit

        // Cancel: nothing sent, the typed text shows until the next load.
        QTest::keyClick(find<QLineEdit>("nameCell0"), Qt::Key_End);
        QTest::keyClicks(find<QLineEdit>("nameCell0"), "!");
        press("second", 0);
        QCOMPARE(cellText("name", 0), QString("Women!"));
        QCOMPARE(backend->requests("save_category").size(), 1);
        QVERIFY(!home->dialog("responseDialog"));
        cubit->reloadPage("42");
        waitForTable();
        QTRY_COMPARE(cellText("name", 0), QString("Women"));
    }

    // The keys of a row in edit: Enter in an input saves it, Escape cancels
    // it; the other row stays as it was.
    void enterSavesAndEscapeCancels() {
        openPage();
        press("first", 0);
        press("first", 1);
        QTest::keyClicks(find<QLineEdit>("seatsCell1"), "0");
        CategoriesScreen* before = screen();
        QTest::keyClick(find<QLineEdit>("seatsCell1"), Qt::Key_Return);
        QTRY_VERIFY(screen() && screen() != before);
        QTRY_COMPARE(backend->requests("save_category").size(), 1);
        QCOMPARE(backend->requests("save_category")[0].field("id"), QString("2"));
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::edit, RowStatus::read, RowStatus::read}));

        before = screen();
        QTest::keyClick(find<QLineEdit>("nameCell0"), Qt::Key_Escape);
        QTRY_VERIFY(screen() && screen() != before);
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::read, RowStatus::read, RowStatus::read}));
        QCOMPARE(backend->requests("save_category").size(), 1);

        // In read, the keys do nothing to the row.
        before = screen();
        QTest::keyClick(button("first", 0), Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(screen(), before);
    }

    void failedSaveIsSaidAndTheRowKeepsItsText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false"})")
                                 << "Saving failed!\nThe server refused the changes.";
        QTest::newRow("failed") << 500 << QByteArray("{}") << "Saving failed!\nException: Server error";
    }
    void failedSaveIsSaidAndTheRowKeepsItsText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        openPage();
        backend->setReply("save_category", rawReply(status, body));
        press("first", 2);
        find<QLineEdit>("nameCell2")->clear();
        press("first", 2); // an empty name is sent as it is
        QCOMPARE(home->takeMessage(), message);
        QCOMPARE(backend->requests("save_category")[0].field("name"), QString(""));
        QCOMPARE(loaded().rowStatus()[2], RowStatus::read);
        QCOMPARE(cellText("name", 2), QString(""));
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
        backend->setJson("get_categories", {{"success", "true"}, {"data", QJsonArray{category("1", "Women")}}});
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
        QTest::qWait(500);
        QVERIFY(!home->dialog("deleteCategoryAlert"));
    }

    void newTwiceAppendsTwoRowsInEdit() {
        openPage();
        for (int i = 0; i < 2; ++i) {
            CategoriesScreen* before = screen();
            find<IconTextButton>("newCategoryButton")->tap();
            QTRY_VERIFY(screen() && screen() != before);
        }
        QCOMPARE(loaded().categories().size(), 5);
        QCOMPARE(find<QLineEdit>("nameCell3")->text(), QString("New category"));
        QCOMPARE(find<QLineEdit>("nameCell4")->text(), QString("New category"));
        QCOMPARE(find<QLineEdit>("feeCell4")->text(), QString("0"));
        QCOMPARE(find<QLineEdit>("nameCell2"), nullptr);
    }

    // A long table keeps its place when a row switches, and a row added
    // with "New" comes into view with its name input focused.
    void longTableKeepsItsPlace() {
        QJsonArray many;
        for (int id = 1; id <= 40; ++id)
            many.append(category(QByteArray::number(id).constData(), "Group"));
        backend->setJson("get_categories", {{"success", "true"}, {"data", many}});
        openPage();
        auto column = [&] {
            QScrollArea* shown = nullptr;
            for (auto* area : page->findChildren<QScrollArea*>("categoriesScrollAreaColumn"))
                if (area->isVisible())
                    shown = area;
            return shown;
        };
        QTRY_VERIFY(column()->verticalScrollBar()->maximum() > 0);
        column()->verticalScrollBar()->setValue(500);
        press("first", 30);
        QTRY_COMPARE(column()->verticalScrollBar()->value(), 500);

        CategoriesScreen* before = screen();
        find<IconTextButton>("newCategoryButton")->tap();
        QTRY_VERIFY(screen() && screen() != before);
        QTRY_VERIFY(find<QLineEdit>("nameCell40") && find<QLineEdit>("nameCell40")->hasFocus());
        QCOMPARE(column()->verticalScrollBar()->value(), column()->verticalScrollBar()->maximum());
    }

    // A failed load shows the failure and Refresh instead of loading for ever.
    void failedLoadShowsRefresh() {
        backend->setReply("get_categories", rawReply(500, "{}"));
        home = std::make_unique<SignedInHome>(*backend);
        cubit = CategoriesPageCubit::create("42", home->auth);
        page = new CategoriesPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        QTRY_VERIFY(page->findChild<QPushButton*>("refreshLink"));
        QTRY_VERIFY(page->findChild<QLabel*>("errorMessage")->text().contains("Server error"));
        backend->setJson("get_categories", categoriesReply());
        click(page->findChild<QPushButton*>("refreshLink"));
        waitForTable();
        QCOMPARE(loaded().categories().size(), 3);
    }
};

QTEST_MAIN(TestCategoriesPage)
#include "test_categories_page.moc"
