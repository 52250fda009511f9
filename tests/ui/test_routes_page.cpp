// The routes page offscreen against the scripted backend: swatches, the
// colour and category pickers beside their cells, saving and deleting, and
// the batch fill dialog.
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/rounded_panel.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/dashboard/dashboard_menu_pages/routes_page.h"
#include "signed_in_home.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

QJsonObject route(const char* id, const char* name, const char* color, QJsonArray categories = {}) {
    return {{"id", id},
            {"event_id", "42"},
            {"name", name},
            {"color_name", color},
            {"points", "100"},
            {"points_when_flashed", "120"},
            {"categories", categories}};
}
QJsonObject color(const char* name, const char* rgb) {
    return {{"name", name}, {"rgb", rgb}, {"hex", "#000000"}, {"color_order", "1"}};
}
QJsonObject categoryJson(int id) {
    return {{"id", QString::number(id)}, {"event_id", "42"}, {"name", QString("Category %1").arg(id)},
            {"description", ""},         {"fee", "10"},      {"seats", "5"}};
}
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QJsonArray categories(int count) {
    QJsonArray all;
    for (int id = 1; id <= count; ++id)
        all.append(categoryJson(id));
    return all;
}
void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestRoutesPage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    std::shared_ptr<RoutesPageCubit> cubit;
    QPointer<RoutesPage> page;

    void openPage() {
        home = std::make_unique<SignedInHome>(*backend);
        cubit = RoutesPageCubit::create(true, "42", home->auth, home->storage);
        page = new RoutesPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        waitForTable();
    }
    void waitForTable() { QTRY_VERIFY(screen() && screen()->isVisible()); }
    RoutesScreen* screen() const {
        RoutesScreen* found = nullptr;
        for (auto* shown : page->findChildren<RoutesScreen*>())
            if (shown->isVisible())
                found = shown;
        return found;
    }
    template <class T = QWidget> T* find(const QString& name) const {
        RoutesScreen* shown = screen();
        return shown ? shown->findChild<T*>(name) : nullptr;
    }
    // Presses a control that switches the table and waits for the new one.
    void pressAndWait(QWidget* control) {
        QVERIFY(control);
        RoutesScreen* before = screen();
        click(control);
        QTRY_VERIFY(screen() && screen() != before);
    }
    void editRow(int row) { pressAndWait(find(QString("firstButton%1").arg(row))); }
    const RoutesPageLoadedState& loaded() const { return *cubit->as<RoutesPageLoadedState>(); }
    QColor swatchColor(int row) const {
        auto* cell = find(QString("colorCell%1").arg(row));
        return cell ? cell->findChild<ColorSwatch*>()->fill() : QColor();
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        backend->setJson("get_routes",
                         list({route("1", "Boulder 1", "yellow", {QJsonObject{{"id", "1"}, {"name", "Category 1"}}}),
                               route("2", "Boulder 2", "Unknown"), route("3", "Boulder 3", "Odd"),
                               route("4", "Boulder 4", "Deep")}));
        backend->setJson("get_categories", list(categories(3)));
        backend->setJson("get_colors", list({color("Yellow", "255,221,0"), color("Odd", "1,2"),
                                             color("Deep", "256,-1,300"), color("Green", "40,167,69")}));
        backend->setJson("save_route", {{"success", "true"}});
        backend->setJson("delete_route", {{"success", "true"}});
        backend->setJson("update_route_points_for_color", list({}));
    }
    void cleanup() {
        delete page;
        cubit.reset();
        home.reset();
    }

    // Colours looked up by name ignoring case; an unknown name or an "rgb"
    // that is not three whole numbers draws grey; each number keeps its low
    // 8 bits.
    void drawsTheTable() {
        openPage();
        snapshot(home->window.get(), "routes_page");
        QCOMPARE(swatchColor(0), QColor(255, 221, 0));
        QCOMPARE(swatchColor(1), AppColors::grey);
        QCOMPARE(swatchColor(2), AppColors::grey);
        QCOMPARE(swatchColor(3), QColor(0, 255, 44));
        QCOMPARE(find<QLabel>("categoriesCell0")->text(), QString("(1)"));
        QCOMPARE(find<QLabel>("categoriesCell1")->text(), QString("(0)"));
        QCOMPARE(find("row0")->size(), QSize(580, 32));
        QCOMPARE(find("headerRow")->size(), QSize(580, 32));
        QCOMPARE(find<IconTextButton>("newRouteButton")->size(), QSize(120, 32));
        QCOMPARE(find<IconTextButton>("batchFillButton")->size(), QSize(150, 32));
        QCOMPARE(find("colorCell0")->findChild<ColorSwatch*>()->size(), QSize(30, 21));
        QCOMPARE(find("colorCell0")->findChild<ColorSwatch*>()->accessibleName(), QString("Colour: yellow"));
    }

    // The colour picker opens beside the swatch, upwards near the window's
    // bottom, and a choice shows at once without a loading view.
    void colourPicker() {
        openPage();
        editRow(0);
        PopupLayer* popup = screen()->openColorPicker(0);
        QVERIFY(popup);
        QWidget* panel = popup->panel();
        QCOMPARE(panel->size(), QSize(50, 4 * 30 + 41));
        QWidget* swatch = find("colorButton0");
        const QPoint at = swatch->mapTo(swatch->window(), QPoint(0, 0));
        QCOMPARE(panel->pos(), at + QPoint(-10, -5));
        QCOMPARE(swatch->accessibleName(), QString("Colour: yellow, row 1"));

        const auto entries = panel->findChildren<PopupEntry*>("colorEntry");
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[3]->accessibleName(), QString("Colour: Green"));
        RoutesScreen* before = screen();
        click(entries[3]);
        QTRY_VERIFY(screen() != before);
        QVERIFY(!popup->isVisible() || !QPointer<PopupLayer>(popup));
        QCOMPARE(loaded().routes()[0].colorName, QString("Green"));
        QCOMPARE(swatchColor(0), QColor(40, 167, 69));
        QVERIFY(find<QLineEdit>("nameCell0")); // still in edit

        // Near the bottom: upwards, ending 25 below the swatch's top.
        home->window->resize(1000, 300);
        home->screen->setGeometry(0, 0, 1000, 300);
        page->setGeometry(0, 0, 1000, 300);
        QTRY_COMPARE(home->window->height(), 300);
        editRow(3);
        QWidget* anchor = find("colorButton3");
        const int top = anchor->mapTo(anchor->window(), QPoint(0, 0)).y();
        PopupLayer* up = screen()->openColorPicker(3);
        QVERIFY(top + up->panel()->height() > 300);
        QCOMPARE(up->panel()->y(), top - up->panel()->height() + 25);
        up->close();
    }

    // 12 categories give a 430 high picker; a click attaches or detaches
    // one and the count follows.
    void categoryPicker() {
        backend->setJson("get_categories", list(categories(12)));
        openPage();
        editRow(0);
        PopupLayer* popup = screen()->openCategoryPicker(0);
        QVERIFY(popup);
        QCOMPARE(popup->panel()->size(), QSize(200, 430));
        auto entries = popup->panel()->findChildren<PopupEntry*>("categoryEntry");
        QCOMPARE(entries.size(), 12);
        QVERIFY(entries[0]->checked() == std::optional(true)); // attached
        QVERIFY(entries[1]->checked() == std::optional(false));

        RoutesScreen* before = screen();
        click(entries[0]); // attached: detached
        QTRY_VERIFY(screen() != before);
        QVERIFY(loaded().routes()[0].categories.isEmpty());

        for (int id : {3, 2}) {
            before = screen();
            PopupLayer* again = screen()->openCategoryPicker(0);
            auto lines = again->panel()->findChildren<PopupEntry*>("categoryEntry");
            lines[id - 1]->setFocus();
            QTest::keyClick(lines[id - 1], Qt::Key_Return);
            QTRY_VERIFY(screen() != before);
        }
        QCOMPARE(loaded().routes()[0].categories, (QList<RouteCategory>{{"3", "Category 3"}, {"2", "Category 2"}}));
        QCOMPARE(find<QWidget>("categoriesCell0")->accessibleName(), QString("Categories (2), row 1"));

        // Saved with the ids in the route's order and the typed texts.
        QLineEdit* top = screen()->input(0, "points");
        top->setText("a lot 450"); // only the digits stay
        pressAndWait(find("firstButton0"));
        QTRY_COMPARE(backend->requests("save_route").size(), 1);
        const auto sent = backend->requests("save_route")[0];
        QCOMPARE(sent.field("categories"), QString("3,2"));
        QCOMPARE(sent.field("points"), QString("450"));
        QCOMPARE(sent.field("color_name"), QString("yellow"));
    }

    // A refused save keeps the row in edit with what was typed and says the
    // backend's reason; a refused delete shows the notice.
    void failedSaveAndRefusedDelete() {
        openPage();
        backend->setReply("save_route", rawReply(200, R"({"success":"false","msg":"Name must not be empty."})"));
        editRow(1);
        screen()->input(1, "name")->clear();
        click(find("firstButton1"));
        QCOMPARE(home->takeMessage(), QString("Saving failed!\nName must not be empty."));
        QCOMPARE(loaded().rowStatus()[1], RowStatus::edit);
        QCOMPARE(screen()->input(1, "name")->text(), QString());
        pressAndWait(find("secondButton1")); // Cancel: the stored name is back
        QVERIFY(!find<QLabel>("nameCell1")->accessibleName().endsWith(": "));

        backend->setReply("delete_route", rawReply(200, R"({"success":"false"})"));
        click(find("secondButton1"));
        QTRY_VERIFY(home->dialog("deleteRouteAlert"));
        OverlayDialog* notice = home->dialog("deleteRouteAlert");
        QCOMPARE(notice->findChild<QLabel*>("deleteRouteTitle")->text(), QString("Delete route"));
        QCOMPARE(notice->findChild<QLabel*>("deleteRouteText")->text(), QString("You can't delete this route now."));
        QCOMPARE(notice->findChild<QLabel*>("deleteRouteText2")->text(),
                 QString("This route is already checked by participants. Please reject the route for them first"));
        click(notice->findChild<QPushButton*>("okButton"));
        QTRY_VERIFY(!home->dialog("deleteRouteAlert"));
        QCOMPARE(loaded().rowStatus()[1], RowStatus::read);
    }

    // Prefilled from the stored values (case ignored); Apply stores them and
    // sends every colour with both values; the cross drops what was typed.
    void batchFillDialog() {
        openPage();
        home->storage->values.insert(
            RoutesPageCubit::batchFillKey,
            R"([{"id":"","event_id":"","name":"","difficulty":null,"color_name":"GREEN","v_scale":null,)"
            R"("font_scale":null,"points":"250","points_when_flashed":"290","picture":null,"categories":[]}])");
        click(find<IconTextButton>("batchFillButton"));
        QTRY_VERIFY(home->dialog("batchFillDialog"));
        OverlayDialog* dialog = home->dialog("batchFillDialog");
        snapshot(home->window.get(), "batch_fill");
        QCOMPARE(dialog->box()->size(), QSize(400, 620));
        QCOMPARE(dialog->findChild<QLabel*>("batchFillTitle")->text(), QString("Batch fill points"));
        QCOMPARE(dialog->findChild<QLineEdit*>("topInput3")->text(), QString("250"));
        QCOMPARE(dialog->findChild<QLineEdit*>("flashInput3")->accessibleName(),
                 QString("Flash, GREEN")); // the stored entry
        QCOMPARE(dialog->findChild<QLineEdit*>("topInput0")->text(), QString(""));

        // The cross: nothing stored, nothing sent.
        QTest::keyClicks(dialog->findChild<QLineEdit*>("topInput0"), "999");
        click(dialog->findChild<QToolButton*>("batchFillCloseButton"));
        QTRY_VERIFY(!home->dialog("batchFillDialog"));
        QVERIFY(home->storage->values.value(RoutesPageCubit::batchFillKey).contains("GREEN"));
        QVERIFY(backend->requests("update_route_points_for_color").isEmpty());

        click(find<IconTextButton>("batchFillButton"));
        QTRY_VERIFY(home->dialog("batchFillDialog"));
        dialog = home->dialog("batchFillDialog");
        QCOMPARE(dialog->findChild<QLineEdit*>("topInput0")->text(), QString(""));
        QTest::keyClicks(dialog->findChild<QLineEdit*>("topInput0"), "150");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("flashInput0"), "180");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("topInput1"), "7"); // no flash: not sent
        backend->clearRequests();
        dialog->findChild<IconTextButton*>("batchFillApplyButton")->tap();
        QTRY_VERIFY(!home->dialog("batchFillDialog"));
        QTRY_COMPARE(backend->requests("update_route_points_for_color").size(), 2);
        const auto sent = backend->requests("update_route_points_for_color");
        QCOMPARE(sent[0].field("color"), QString("Yellow"));
        QCOMPARE(sent[0].field("points_top"), QString("150"));
        QCOMPARE(sent[1].field("color"), QString("GREEN")); // as stored; the backend ignores case
        QTRY_VERIFY(home->storage->values.value(RoutesPageCubit::batchFillKey).contains("\"points\":\"7\""));
        waitForTable();
    }

    // Each header of the batch fill dialog stands over its column, its text
    // inset as the cells' texts are, as in the routes table.
    void headersStandOverTheirColumns_data() {
        QTest::addColumn<bool>("batchFill");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("cell"); // the object name of a widget in row 0's cell
        QTest::newRow("batch fill: Color") << true << "Color"
                                           << "colorSwatch";
        QTest::newRow("batch fill: Top") << true << "Top"
                                         << "topInput0";
        QTest::newRow("batch fill: Flash") << true << "Flash"
                                           << "flashInput0";
        QTest::newRow("table: Name") << false << "Name"
                                     << "nameCell0";
        QTest::newRow("table: Color") << false << "Color"
                                      << "colorCell0";
        QTest::newRow("table: Categories") << false << "Categories"
                                           << "categoriesCell0";
    }
    void headersStandOverTheirColumns() {
        QFETCH(bool, batchFill);
        QFETCH(QString, header);
        QFETCH(QString, cell);
        openPage();
        home->window->resize(1280, 800);
        home->screen->setGeometry(home->window->rect());
        page->setGeometry(home->window->rect());
        QWidget* root = screen();
        if (batchFill) {
            click(find<IconTextButton>("batchFillButton"));
            QTRY_VERIFY(home->dialog("batchFillDialog"));
            root = home->dialog("batchFillDialog");
            snapshot(home->window.get(), "batch_fill_headers");
        }
        auto* table = root->findChild<RowEditTable*>();
        QVERIFY(table);
        auto* label = table->findChild<QLabel*>("header" + header);
        QWidget* inRow = table->rowWidget(0)->findChild<QWidget*>(cell);
        QVERIFY(label && inRow);
        // The cell is the row's direct child holding the named widget.
        QWidget* column = inRow;
        while (column->parentWidget() != table->rowWidget(0))
            column = column->parentWidget();
        QCOMPARE(label->mapTo(table, QPoint(0, 0)).x(), column->mapTo(table, QPoint(0, 0)).x());
        QCOMPARE(label->indent(), table->look().textInset);
        QCOMPARE(table->look().textInset, 10);
        QVERIFY(label->width() >= label->indent() + label->fontMetrics().horizontalAdvance(header)); // whole
    }

    // Every colour that fails is named with its reason, and the colours
    // after a failed one are still sent.
    void failedBatchFillNamesEveryColour() {
        openPage();
        backend->queueReply("update_route_points_for_color", rawReply(500, "{}"));
        backend->queueReply("update_route_points_for_color", rawReply(200, R"({"success":"true","data":[]})"));
        backend->setReply("update_route_points_for_color", rawReply(502, "{}"));
        click(find<IconTextButton>("batchFillButton"));
        QTRY_VERIFY(home->dialog("batchFillDialog"));
        OverlayDialog* dialog = home->dialog("batchFillDialog");
        for (int row : {0, 1, 3}) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QString("topInput%1").arg(row)), "1");
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QString("flashInput%1").arg(row)), "2");
        }
        dialog->findChild<IconTextButton*>("batchFillApplyButton")->tap();
        QCOMPARE(home->takeMessage(),
                 QString("Setting the points for Yellow failed!\nException: Server error\n\n"
                         "Setting the points for Green failed!\nException: Error occured while Communication with "
                         "Server with StatusCode : 502"));
        QCOMPARE(backend->requests("update_route_points_for_color").size(), 3);
    }

    // Values are checked before Apply as the table's are: keys that are no
    // digit are left out, and a value over the most stays marked and keeps
    // the dialog open.
    void batchFillChecksValuesBeforeApply() {
        openPage();
        click(find<IconTextButton>("batchFillButton"));
        QTRY_VERIFY(home->dialog("batchFillDialog"));
        OverlayDialog* dialog = home->dialog("batchFillDialog");
        auto* top = dialog->findChild<QLineEdit*>("topInput0");
        QTest::keyClicks(top, "-1x5");
        QCOMPARE(top->text(), QString("15"));
        QTest::keyClicks(top, "00000");
        QCOMPARE(top->text(), QString("1500000"));
        QCOMPARE(top->accessibleDescription(), QString("Points must be a whole number from 0 to 1000000."));
        QTest::keyClicks(dialog->findChild<QLineEdit*>("flashInput0"), "5");
        dialog->findChild<IconTextButton*>("batchFillApplyButton")->tap();
        QTest::qWait(100);
        QVERIFY(home->dialog("batchFillDialog"));
        QCOMPARE(QApplication::focusWidget(), top);
        QVERIFY(backend->requests("update_route_points_for_color").isEmpty());
    }
};

QTEST_MAIN(TestRoutesPage)
#include "test_routes_page.moc"
