// The category picker of a participant offscreen: which categories its list
// offers, where the list opens, and the confirmation before a move with both
// of its answers, also when the picker goes away while asking.
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/categories_dropdown.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_layer.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// Categories named as given, with ids "1", "2", ... in that order.
QList<Category> categories(const QStringList& names) {
    QList<Category> all;
    for (const QString& name : names)
        all << Category{QString::number(all.size() + 1), QStringLiteral("7"), name, {}, {}, {}};
    return all;
}

QStringList namesOf(const QList<Category>& list) {
    QStringList names;
    for (const Category& category : list)
        names << category.name;
    return names;
}

void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// What the caller's actions were given.
struct Calls {
    struct Change {
        QPointer<PopupLayer> list;
        bool listOpen = false; // when the action ran
        QString boxShowed;     // the box's name then
        Category category;
    };
    QList<Change> changes;
    QList<bool> cancels;
};

} // namespace

class TestCategoryPicker : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    QWidget* holder = nullptr; // the page the box sits on, offset in the window
    QPointer<CategoryDropdownWidget> picker;
    std::shared_ptr<Calls> calls;

    static constexpr QPoint kHolderAt{30, 20};

    // An 800 x 600 window with the picker at `at` on its page; `selected` is
    // the index of the participant's category among `all`.
    void showPicker(const QList<Category>& all, int selected, QPoint at = QPoint(50, 40)) {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        holder = new QWidget(window.get());
        holder->setGeometry(QRect(kHolderAt, QSize(770, 580)));
        calls = std::make_shared<Calls>();
        std::weak_ptr<Calls> record = calls;
        CategoryDropdownWidget::ChangeAction onChange = [record, this](PopupLayer* list, Category category) {
            if (auto c = record.lock())
                c->changes << Calls::Change{list, list && list->isVisible(),
                                            picker ? picker->findChild<ElidedLabel*>()->fullText() : QString(),
                                            category};
        };
        CategoryDropdownWidget::CancelAction onCancel = [record](bool answer) {
            if (auto c = record.lock())
                c->cancels << answer;
        };
        picker = new CategoryDropdownWidget(all[selected], all, onChange, onCancel, QStringLiteral("Ana Pop"), holder);
        picker->move(at);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QString boxText() const {
        return picker->findChild<ElidedLabel*>(QStringLiteral("selectedCategoryName"))->fullText();
    }

    QWidget* panel() const { return picker && picker->list() ? picker->list()->panel() : nullptr; }

    QList<QWidget*> rows() const {
        return panel() ? panel()->findChildren<QWidget*>(QStringLiteral("categoryRow")) : QList<QWidget*>{};
    }

    QWidget* row(const QString& name) const {
        for (QWidget* r : rows())
            if (r->accessibleName() == name)
                return r;
        return nullptr;
    }

    OverlayDialog* question() const {
        const auto dialogs = OverlayDialog::shownIn(window.get());
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

    // Opens the list with a click on the box and picks `name`; the question
    // is then open.
    void choose(const QString& name) {
        click(picker);
        QVERIFY(picker->list());
        click(row(name));
        QTRY_VERIFY(question());
    }

    void answer(const QString& button) {
        if (button.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            click(question()->findChild<IconTextButton*>(button));
        QTRY_VERIFY(!question());
    }

private slots:
    void initTestCase() { QVERIFY(loadApplicationFonts()); }
    void cleanup() {
        window.reset();
        calls.reset();
    }

    // The box shows the participant's category; its list offers every other
    // name, in the caller's order, 41 per row up to 400 high, then scrolls.
    void offersTheOtherNames_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("four") << QStringList{"Youth", "Open", "Masters", "Kids"} << 1
                              << QStringList{"Youth", "Masters", "Kids"} << 123 << false;
        QStringList twenty;
        for (int i = 1; i <= 20; ++i)
            twenty << QStringLiteral("Category %1").arg(i);
        QTest::newRow("twenty") << twenty << 0 << twenty.mid(1) << 400 << true;
        QTest::newRow("two bear the selected name")
            << QStringList{"Open", "Youth", "Open", "Kids"} << 2 << QStringList{"Youth", "Kids"} << 82 << false;
    }
    void offersTheOtherNames() {
        QFETCH(QStringList, names);
        QFETCH(int, selected);
        QFETCH(QStringList, offered);
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        showPicker(categories(names), selected);
        QCOMPARE(picker->size(), QSize(260, 32));
        QCOMPARE(boxText(), names[selected]);
        QCOMPARE(picker->accessibleName(), "Category: " + names[selected]);
        QCOMPARE(picker->state().selectedCategory.id, QString::number(selected + 1));
        QCOMPARE(namesOf(picker->state().filteredCategories), offered);

        click(picker);
        QVERIFY(panel());
        QCOMPARE(panel()->size(), QSize(200, height));
        QStringList listed;
        for (QWidget* r : rows())
            listed << r->accessibleName();
        QCOMPARE(listed, offered);
        QVERIFY(rows().first()->hasFocus());
        auto* bar = panel()->findChild<QScrollArea*>()->verticalScrollBar();
        QCOMPARE(bar->maximum() > 0, scrolls);
        if (scrolls) { // the last row scrolls into view when reached
            rows().last()->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(bar->value(), bar->maximum());
        }
    }

    // Long names are cut with an ellipsis, in the box and in the list.
    void longNamesAreCut() {
        const QString longName = QStringLiteral("Veterans over fifty with a very long category name indeed");
        showPicker(categories({"Open", longName}), 0);
        auto* shown = picker->findChild<ElidedLabel*>(QStringLiteral("selectedCategoryName"));
        QCOMPARE(shown->text(), QStringLiteral("Open"));
        picker->openList();
        auto* name = row(longName)->findChild<ElidedLabel*>();
        QVERIFY(name->width() <= 185);
        QVERIFY(name->text().endsWith(QChar(0x2026)));
    }

    // Over the box from 5 above its top; opening upwards, ending at the
    // box's top, when a list from the box's top would pass the bottom: then
    // no row lies under the box that was pressed to open it.
    void listPlacement_data() {
        QTest::addColumn<QPoint>("boxAt"); // on its page
        QTest::addColumn<QPoint>("listAt");
        QTest::newRow("near the top") << QPoint(50, 40) << kHolderAt + QPoint(50, 35);
        QTest::newRow("near the bottom: upwards") << QPoint(300, 500) << QPoint(330, 520 - 123);
        QTest::newRow("box top one past: upwards") << QPoint(300, 458) << QPoint(330, 478 - 123);
        QTest::newRow("box top just fits") << QPoint(300, 457) << QPoint(330, 477 - 5);
    }
    void listPlacement() {
        QFETCH(QPoint, boxAt);
        QFETCH(QPoint, listAt);
        showPicker(categories({"Youth", "Open", "Masters", "Kids"}), 1, boxAt); // a list 123 high
        picker->openList();
        QVERIFY(panel());
        QCOMPARE(panel()->mapTo(window.get(), QPoint(0, 0)), listAt);
        if (listAt.y() < boxAt.y()) {
            const QRect box(picker->mapTo(window.get(), QPoint(0, 0)), picker->size());
            for (QWidget* r : rows())
                QVERIFY(!QRect(r->mapTo(window.get(), QPoint(0, 0)), r->size()).intersects(box));
        }
    }

    // "Yes": the box shows the new category before the caller hears of it;
    // the caller gets the list still open, and the offer follows the move.
    void confirmedMove() {
        showPicker(categories({"Youth", "Open", "Masters", "Kids"}), 1);
        choose(QStringLiteral("Masters"));
        QCOMPARE(question()->findChild<QLabel*>(QStringLiteral("confirmTitle"))->text(),
                 QStringLiteral("Do you really want to move Ana Pop to the category Masters?"));
        QCOMPARE(question()->findChild<QLabel*>(QStringLiteral("confirmSubtitle"))->text(),
                 QStringLiteral("All the points will be preserved"));
        QCOMPARE(question()->findChild<QLabel*>(QStringLiteral("confirmAbout"))->text(),
                 QStringLiteral("Ana Pop \u00B7 Open"));
        QCOMPARE(question()->box()->size(), QSize(300, 230));
        QVERIFY(calls->changes.isEmpty());

        QPointer<PopupLayer> list = picker->list();
        answer(QStringLiteral("yesButton"));
        QTRY_COMPARE(calls->changes.size(), 1);
        const Calls::Change& change = calls->changes.first();
        QCOMPARE(change.list, list);
        QVERIFY(change.listOpen);
        QCOMPARE(change.boxShowed, QStringLiteral("Masters"));
        QCOMPARE(change.category.id, QStringLiteral("3"));
        QVERIFY(calls->cancels.isEmpty());

        QCOMPARE(boxText(), QStringLiteral("Masters"));
        QCOMPARE(picker->accessibleName(), QStringLiteral("Category: Masters"));
        QCOMPARE(picker->state().selectedCategory.id, QStringLiteral("3"));
        QCOMPARE(namesOf(picker->state().filteredCategories), (QStringList{"Youth", "Open", "Kids"}));
        QTest::qWait(20);
        QVERIFY(list); // closing it is the caller's
    }

    // "No", Escape: nothing moves, the caller hears "false", the list closes.
    void declinedMove_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("no") << QStringLiteral("noButton");
        QTest::newRow("closed without an answer") << QString();
    }
    void declinedMove() {
        QFETCH(QString, button);
        showPicker(categories({"Youth", "Open", "Masters"}), 0);
        choose(QStringLiteral("Open"));
        answer(button);
        QTRY_COMPARE(calls->cancels, QList<bool>{false});
        QTRY_VERIFY(!picker->list());
        QVERIFY(calls->changes.isEmpty());
        QCOMPARE(boxText(), QStringLiteral("Youth"));
        QCOMPARE(picker->state().selectedCategory.id, QStringLiteral("1"));
        QCOMPARE(namesOf(picker->state().filteredCategories), (QStringList{"Open", "Masters"}));
    }

    // The page closing while the question is open: a "Yes" moves nothing
    // that is gone and tells nobody; a "No" still reaches the caller.
    void pickerGoneWhileAsking_data() {
        QTest::addColumn<bool>("deleted"); // else hidden
        QTest::addColumn<QString>("button");
        QTest::newRow("deleted, yes") << true << QStringLiteral("yesButton");
        QTest::newRow("deleted, no") << true << QStringLiteral("noButton");
        QTest::newRow("hidden, yes") << false << QStringLiteral("yesButton");
        QTest::newRow("hidden, no") << false << QStringLiteral("noButton");
    }
    void pickerGoneWhileAsking() {
        QFETCH(bool, deleted);
        QFETCH(QString, button);
        showPicker(categories({"Youth", "Open"}), 0);
        choose(QStringLiteral("Open"));
        if (deleted)
            delete holder;
        else
            holder->hide();
        answer(button);
        QTest::qWait(20);
        QVERIFY(calls->changes.isEmpty());
        QCOMPARE(calls->cancels, button == "noButton" ? QList<bool>{false} : QList<bool>{});
        QCOMPARE(bool(picker), !deleted);
        if (!deleted && button == "yesButton") // still there: it shows the move
            QCOMPARE(boxText(), QStringLiteral("Open"));
    }

    // Enter on the focused box opens the list; Down and Enter choose.
    void keyboardOnly() {
        showPicker(categories({"Youth", "Open", "Masters"}), 0);
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picker, Qt::Key_Return);
        QVERIFY(picker->list());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), row(QStringLiteral("Masters")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(question());
        QCOMPARE(question()->findChild<QLabel*>(QStringLiteral("confirmTitle"))->text(),
                 QStringLiteral("Do you really want to move Ana Pop to the category Masters?"));
        answer(QString());
        QTRY_VERIFY(!picker->list());
        QTRY_VERIFY(picker->hasFocus()); // back where it was before the list
    }
};

QTEST_MAIN(TestCategoryPicker)
#include "test_category_picker.moc"
