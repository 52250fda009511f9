// The routes page offscreen against the scripted backend: swatches, the
// colour and category pickers beside their cells, saving and deleting, and
// the batch fill dialog.
#include "activity/activity_log.h"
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
#include "table_page_harness.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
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

} // namespace

class TestRoutesPage : public QObject,
                       TablePageHarness<RoutesPageCubit, RoutesPage, RoutesScreen, RoutesPageLoadedState> {
    Q_OBJECT

    void openPage() {
        showPage([](SignedInHome& home) { return RoutesPageCubit::create("42", home.auth, home.storage); });
    }
    void editRow(int row) { press("first", row); }
    // Which lines of an open category picker show their tick, from the top.
    static QList<bool> ticks(PopupLayer* popup) {
        QList<bool> shown;
        for (auto* box : popup->panel()->findChildren<QWidget*>("tickBox"))
            shown << box->findChild<QWidget*>("tick")->isVisibleTo(box);
        return shown;
    }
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
    void cleanup() { closePage(); }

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

        // Near the bottom: upwards, ending at the swatch's top, so that no
        // colour lies under the pointer that opened it.
        home->window->resize(1000, 300);
        home->screen->setGeometry(0, 0, 1000, 300);
        page->setGeometry(0, 0, 1000, 300);
        QTRY_COMPARE(home->window->height(), 300);
        editRow(3);
        QWidget* anchor = find("colorButton3");
        const int top = anchor->mapTo(anchor->window(), QPoint(0, 0)).y();
        PopupLayer* up = screen()->openColorPicker(3);
        QVERIFY(top + up->panel()->height() > 300);
        QCOMPARE(up->panel()->y(), top - up->panel()->height());
        QCOMPARE(up->childAt(anchor->mapTo(anchor->window(), anchor->rect().center())), nullptr);
        up->close();
    }

    // 12 categories give a 430 high picker with "All categories" at its
    // top. Ticks show at once and the picker stays open; Enter or a click
    // outside hands them to the route, Escape drops them.
    void categoryPicker() {
        backend->setJson("get_categories", list(categories(12)));
        openPage();
        editRow(0);
        PopupLayer* popup = screen()->openCategoryPicker(0);
        QVERIFY(popup);
        QCOMPARE(popup->panel()->size(), QSize(200, 430));
        auto* all = popup->panel()->findChild<PopupEntry*>("allCategoriesEntry");
        QVERIFY(all);
        auto entries = popup->panel()->findChildren<PopupEntry*>("categoryEntry");
        QCOMPARE(entries.size(), 12);
        QVERIFY(all->y() < entries[0]->y());
        QCOMPARE(ticks(popup), (QList<bool>{false, true, false, false, false, false, false, false, false, false, false,
                                            false, false}));

        RoutesScreen* before = screen();
        click(entries[0]); // attached: detached
        click(entries[2]);
        entries[1]->setFocus();
        QTest::keyClick(entries[1], Qt::Key_Space);
        QVERIFY(popup->isVisible());
        QCOMPARE(screen(), before); // nothing redrawn while it is open
        QCOMPARE(ticks(popup).mid(0, 4), (QList<bool>{false, false, true, true}));
        QVERIFY(entries[2]->checked() == std::optional(true));
        QTest::keyClick(entries[1], Qt::Key_Return);
        QTRY_VERIFY(screen() != before);
        QCOMPARE(loaded().routes()[0].categories, (QList<RouteCategory>{{"3", "Category 3"}, {"2", "Category 2"}}));
        QCOMPARE(find<QWidget>("categoriesCell0")->accessibleName(), QString("Categories (2), row 1"));

        // "All categories": the missing ones follow the route's own; a click
        // outside closes and keeps them.
        before = screen();
        popup = screen()->openCategoryPicker(0);
        click(popup->panel()->findChild<PopupEntry*>("allCategoriesEntry"));
        QCOMPARE(ticks(popup), QList<bool>(13, true));
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, popup->height() - 5));
        QTRY_VERIFY(screen() != before);
        QCOMPARE(loaded().routes()[0].categories.size(), 12);
        QCOMPARE(RoutesPageCubit::generateIdString(loaded().routes()[0].categories),
                 QString("3,2,1,4,5,6,7,8,9,10,11,12"));

        // With all ticked it unticks all; Escape keeps the route as it was.
        popup = screen()->openCategoryPicker(0);
        all = popup->panel()->findChild<PopupEntry*>("allCategoriesEntry");
        click(all);
        QCOMPARE(ticks(popup), QList<bool>(13, false));
        QPointer<PopupLayer> escaped = popup;
        QTest::keyClick(all, Qt::Key_Escape);
        QTRY_VERIFY(!escaped);
        QTest::qWait(20);
        QCOMPARE(loaded().routes()[0].categories.size(), 12);

        // Saved with the ids in the route's order and the typed texts.
        QLineEdit* top = screen()->input(0, "points");
        top->setText("a lot 450"); // only the digits stay
        pressAndWait(find("firstButton0"));
        QTRY_COMPARE(backend->requests("save_route").size(), 1);
        const auto sent = backend->requests("save_route")[0];
        QCOMPARE(sent.field("categories"), QString("3,2,1,4,5,6,7,8,9,10,11,12"));
        QCOMPARE(sent.field("points"), QString("450"));
        QCOMPARE(sent.field("color_name"), QString("yellow"));
    }

    // The Judged column: a tick in read where the route is judged; in edit a
    // box named by its row that turns over with a click, Space or the
    // accessibility toggle, and goes out with the save only when changed.
    // Cancel puts back what the backend holds.
    void judgedColumn_data() {
        QTest::addColumn<QString>("held"); // row 0's "judged" in get_routes, "" for none
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("sent"); // "" for no field
        QTest::newRow("judged, left") << "1" << 0 << "";
        QTest::newRow("judged, unticked") << "1" << 1 << "0";
        QTest::newRow("judged, turned twice") << "1" << 2 << "";
        QTest::newRow("judged, turned three times") << "1" << 3 << "0";
        QTest::newRow("not judged, ticked") << "0" << 1 << "1";
        QTest::newRow("backend without it, ticked") << "" << 1 << "1";
        QTest::newRow("backend without it, left") << "" << 0 << "";
    }
    void judgedColumn() {
        QFETCH(QString, held);
        QFETCH(int, presses);
        QFETCH(QString, sent);
        QJsonObject first = route("1", "Boulder 1", "yellow", {QJsonObject{{"id", "1"}, {"name", "Category 1"}}});
        if (!held.isEmpty())
            first.insert("judged", held);
        backend->setJson("get_routes", list({first, route("2", "Boulder 2", "Unknown")}));
        openPage();
        const bool judged = held == "1";
        // Read: the tick, and what it says.
        auto* read = find<QLabel>("judgedCell0");
        QVERIFY(read);
        QCOMPARE(!read->pixmap().isNull(), judged);
        QCOMPARE(read->accessibleName(), QString(judged ? "Judged, row 1: yes" : "Judged, row 1: no"));
        QVERIFY(find<QLabel>("judgedCell1")->pixmap().isNull());
        QCOMPARE(find("row0")->size(), QSize(580, 32));
        snapshot(home->window.get(), "routes_page_judged");

        editRow(0);
        QWidget* box = find("judgedCell0");
        QVERIFY(box && !qobject_cast<QLabel*>(box));
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(control->role(), QAccessible::CheckBox);
        QCOMPARE(control->text(QAccessible::Name), QString("Judged, row 1"));
        QCOMPARE(bool(control->state().checked), judged);
        // A click, then Space, then the accessibility toggle.
        for (int press = 0; press < presses; ++press) {
            if (press == 0)
                click(box);
            else if (press == 1)
                QTest::keyClick(box, Qt::Key_Space);
            else
                control->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
        const bool now = judged != (presses % 2 == 1);
        QCOMPARE(loaded().routes()[0].judged, now);
        QCOMPARE(bool(control->state().checked), now);
        QCOMPARE(box->findChild<QWidget*>("judgedTick")->isVisibleTo(box), now);
        snapshot(home->window.get(), "routes_page_judged_edit");

        pressAndWait(find("firstButton0"));
        QTRY_COMPARE(backend->requests("save_route").size(), 1);
        const auto request = backend->requests("save_route")[0];
        QCOMPARE(request.fieldNames().contains("judged"), !sent.isEmpty());
        QCOMPARE(request.field("judged"), sent);
        QCOMPARE(request.fieldNames().mid(0, 13),
                 QStringList({"token", "user_id", "id", "event_id", "name", "difficulty", "color_name", "v_scale",
                              "font_scale", "points", "points_when_flashed", "picture", "categories"}));
        QTRY_COMPARE(loaded().rowStatus()[0], RowStatus::read);
        QCOMPARE(!find<QLabel>("judgedCell0")->pixmap().isNull(), now);

        // A turn that is cancelled leaves the route as the backend holds it.
        editRow(0);
        click(find("judgedCell0"));
        QCOMPARE(loaded().routes()[0].judged, !now);
        pressAndWait(find("secondButton0"));
        QCOMPARE(loaded().routes()[0].judged, now);
    }

    // "New" appends a row that starts with the colour and the categories
    // shown in the row above, while what the backend holds stays the
    // stored record (a cancel deletes the route it made).
    void newRowStartsLikeTheOneAbove() {
        backend->setJson("add_route", {{"success", "true"}, {"data", route("9", "Route 5", "Yellow")}});
        openPage();
        editRow(3);
        cubit->updateRowCategories(3, {{"2", "Category 2"}, {"3", "Category 3"}});
        pressAndWait(find("newRouteButton"));
        QCOMPARE(loaded().routes().size(), 5);
        const RouteModel& added = loaded().routes()[4];
        QCOMPARE(added.id, QString("9"));
        QCOMPARE(added.colorName, QString("Deep"));
        QCOMPARE(added.categories, (QList<RouteCategory>{{"2", "Category 2"}, {"3", "Category 3"}}));
        QCOMPARE(loaded().rows.storedRecord(4).colorName, QString("Yellow"));
        QVERIFY(loaded().rows.storedRecord(4).categories.isEmpty());

        // Below a route of a colour the backend does not offer, the new one
        // keeps the backend's colour.
        backend->setJson("add_route", {{"success", "true"}, {"data", route("10", "Route 6", "Yellow")}});
        editRow(4);
        cubit->updateRowColor(4, "Unknown");
        pressAndWait(find("newRouteButton"));
        QCOMPARE(loaded().routes()[5].colorName, QString("Yellow"));
    }

    // A save asks first about a route in no category, with 0 points, or
    // whose new points change the totals of climbers who logged it; "No"
    // sends nothing and keeps the row in edit, "Yes" to each sends it, and
    // a points change goes into the activity log.
    void saveAsksFirst_data() {
        QTest::addColumn<bool>("inCategory");
        QTest::addColumn<QString>("loggedBy");
        QTest::addColumn<QString>("flashedBy");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("flash");
        QTest::addColumn<QStringList>("questions"); // titles, in order
        QTest::addColumn<QString>("logged");        // the activity record's detail
        const QString change = "Change the points of Boulder 1?";
        QTest::newRow("nothing to ask") << true << "0"
                                        << "0"
                                        << "150"
                                        << "170" << QStringList{} << "";
        QTest::newRow("no category") << false << ""
                                     << ""
                                     << "100"
                                     << "120" << QStringList{"Save Boulder 1 without a category?"} << "";
        QTest::newRow("0 points") << true << ""
                                  << ""
                                  << "0"
                                  << "0" << QStringList{"Save Boulder 1 with 0 points?"} << "";
        QTest::newRow("0 flash points") << true << ""
                                        << ""
                                        << "100"
                                        << "00" << QStringList{"Save Boulder 1 with 0 flash points?"} << "";
        QTest::newRow("both, in order") << false << ""
                                        << ""
                                        << "0"
                                        << "120"
                                        << QStringList{"Save Boulder 1 without a category?",
                                                       "Save Boulder 1 with 0 points?"}
                                        << "";
        QTest::newRow("top changed after lines")
            << true << "14"
            << "3"
            << "150"
            << "120" << QStringList{change} << QString("Boulder 1: 100 \u2192 150 points; 11 climbers' totals change");
        QTest::newRow("flash changed, one flash")
            << true << "14"
            << "1"
            << "100"
            << "170" << QStringList{change}
            << QString("Boulder 1: flash 120 \u2192 170 points; 1 climber's total changes");
        QTest::newRow("both changed")
            << true << "14"
            << "3"
            << "150"
            << "170" << QStringList{change}
            << QString("Boulder 1: 100 \u2192 150 points, flash 120 \u2192 170; 14 climbers' totals change");
        QTest::newRow("top changed, every climber flashed") << true << "2"
                                                            << "2"
                                                            << "150"
                                                            << "120" << QStringList{} << "";
        QTest::newRow("same points written otherwise") << true << "14"
                                                       << "3"
                                                       << "0100"
                                                       << "120" << QStringList{} << "";
    }
    void saveAsksFirst() {
        QFETCH(bool, inCategory);
        QFETCH(QString, loggedBy);
        QFETCH(QString, flashedBy);
        QFETCH(QString, top);
        QFETCH(QString, flash);
        QFETCH(QStringList, questions);
        QFETCH(QString, logged);
        QJsonObject first =
            route("1", "Boulder 1", "yellow",
                  inCategory ? QJsonArray{QJsonObject{{"id", "1"}, {"name", "Category 1"}}} : QJsonArray{});
        if (!loggedBy.isEmpty())
            first["logged_by"] = loggedBy, first["flashed_by"] = flashedBy;
        backend->setJson("get_routes", list({first}));
        QTemporaryDir logDir;
        auto log = std::make_shared<ActivityLog>(logDir.filePath("activity.sqlite"));
        ActivityLog::setInstance(log);
        const auto restore = qScopeGuard([] { ActivityLog::setInstance(nullptr); });
        openPage();
        editRow(0);
        screen()->input(0, "points")->setText(top);
        screen()->input(0, "points_when_flashed")->setText(flash);

        // "No" to the first question: nothing goes out.
        if (!questions.isEmpty()) {
            click(find("firstButton0"));
            QTRY_VERIFY(home->dialog("confirmDialog"));
            QCOMPARE(home->dialog("confirmDialog")->findChild<QLabel*>("confirmTitle")->text(), questions.first());
            click(home->dialog("confirmDialog")->findChild<QWidget*>("noButton"));
            QTRY_VERIFY(!home->dialog("confirmDialog"));
            QTest::qWait(20);
            QVERIFY(backend->requests("save_route").isEmpty());
            QCOMPARE(loaded().rowStatus()[0], RowStatus::edit);
        }

        // "Yes" to each, in order: it goes out.
        RoutesScreen* before = screen();
        click(find("firstButton0"));
        for (const QString& title : questions) {
            QTRY_VERIFY(home->dialog("confirmDialog"));
            OverlayDialog* question = home->dialog("confirmDialog");
            QCOMPARE(question->findChild<QLabel*>("confirmTitle")->text(), title);
            if (title.startsWith("Change the points"))
                QCOMPARE(question->findChild<QLabel*>("confirmSubtitle")->text(), logged);
            QPointer<OverlayDialog> answered = question;
            click(question->findChild<QWidget*>("yesButton"));
            QTRY_VERIFY(!answered || !answered->isVisible());
        }
        QTRY_VERIFY(screen() != before);
        QCOMPARE(backend->requests("save_route").size(), 1);
        QCOMPARE(backend->requests("save_route")[0].field("points"), top);
        QCOMPARE(loaded().rowStatus()[0], RowStatus::read);

        const QList<ActivityRecord> records = log->records("42");
        if (logged.isEmpty()) {
            QVERIFY(records.isEmpty());
        } else {
            QCOMPARE(records.size(), 1);
            QCOMPARE(records[0].action, QString("Change route points"));
            QCOMPARE(records[0].detail, logged);
            QCOMPARE(records[0].outcome, ActivityOutcome::done);
        }
    }

    // A refused save keeps the row in edit with what was typed and says the
    // backend's reason; a refused delete shows the notice.
    void failedSaveAndRefusedDelete() {
        openPage();
        backend->setReply("save_route", rawReply(200, R"({"success":"false","msg":"Name must not be empty."})"));
        editRow(1);
        screen()->input(1, "name")->clear();
        click(find("firstButton1"));
        QTRY_VERIFY(home->dialog("confirmDialog")); // it has no category
        click(home->dialog("confirmDialog")->findChild<QWidget*>("yesButton"));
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
        // Put in after the page has loaded, so the dialog must read the storage when it opens. The
        // name is in capitals to show that it still matches the list's "Green".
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
        // Green is the fourth colour of the list, hence index 3.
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
        // The 999 typed before the cross must not come back on the second opening.
        QCOMPARE(dialog->findChild<QLineEdit*>("topInput0")->text(), QString(""));
        QTest::keyClicks(dialog->findChild<QLineEdit*>("topInput0"), "150");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("flashInput0"), "180");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("topInput1"), "7"); // no flash: not sent
        // Forgets earlier requests, so the count below covers Apply alone.
        backend->clearRequests();
        dialog->findChild<IconTextButton*>("batchFillApplyButton")->tap();
        QTRY_VERIFY(!home->dialog("batchFillDialog"));
        // Two are sent: Yellow with the typed 150 and 180, and GREEN with its prefilled values,
        // though nobody touched that line.
        QTRY_COMPARE(backend->requests("update_route_points_for_color").size(), 2);
        const auto sent = backend->requests("update_route_points_for_color");
        QCOMPARE(sent[0].field("color"), QString("Yellow"));
        QCOMPARE(sent[0].field("points_top"), QString("150"));
        QCOMPARE(sent[1].field("color"), QString("GREEN")); // as stored; the backend ignores case
        // The second colour had a top value but no flash. It is left out of the requests, yet its
        // 7 is still stored for the next opening.
        QTRY_VERIFY(home->storage->values.value(RoutesPageCubit::batchFillKey).contains("\"points\":\"7\""));
        // Lets the page settle on a table again before cleanup() deletes it.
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
        QTest::newRow("table: Judged") << false << "Judged"
                                       << "judgedCell0";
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
        // Queued replies are used up first, one per request, and then the set reply answers the
        // rest. So Yellow gets 500, Odd succeeds and Green gets 502.
        backend->queueReply("update_route_points_for_color", rawReply(500, "{}"));
        backend->queueReply("update_route_points_for_color", rawReply(200, R"({"success":"true","data":[]})"));
        backend->setReply("update_route_points_for_color", rawReply(502, "{}"));
        click(find<IconTextButton>("batchFillButton"));
        QTRY_VERIFY(home->dialog("batchFillDialog"));
        OverlayDialog* dialog = home->dialog("batchFillDialog");
        // Row 2 stays empty and is not sent, which leaves three requests for the three scripted
        // answers.
        for (int row : {0, 1, 3}) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QString("topInput%1").arg(row)), "1");
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QString("flashInput%1").arg(row)), "2");
        }
        dialog->findChild<IconTextButton*>("batchFillApplyButton")->tap();
        // The reasons appear in the order of sending with a blank line between them. Odd succeeded
        // and is not named.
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
        // Five zeros turn 15 into 1500000, above the limit of 1000000. The text is kept as typed
        // and marked, not cut short.
        QTest::keyClicks(top, "00000");
        QCOMPARE(top->text(), QString("1500000"));
        QCOMPARE(top->accessibleDescription(), QString("Points must be a whole number from 0 to 1000000."));
        // Filled in so that a missing flash can't be the reason nothing is sent; the oversized top
        // value alone has to stop Apply.
        QTest::keyClicks(dialog->findChild<QLineEdit*>("flashInput0"), "5");
        dialog->findChild<IconTextButton*>("batchFillApplyButton")->tap();
        // Something that must not happen can't be polled for, so the event loop runs for a while
        // to give a wrong close or request time to show.
        QTest::qWait(100);
        QVERIFY(home->dialog("batchFillDialog"));
        // After the refused Apply the focus is on the input whose value has to be corrected.
        QCOMPARE(QApplication::focusWidget(), top);
        QVERIFY(backend->requests("update_route_points_for_color").isEmpty());
    }
};

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestRoutesPage)
#include "test_routes_page.moc"
