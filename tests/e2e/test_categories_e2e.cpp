// The categories of the demo event against the reference backend: a new
// category is added, edited in place, saved and read back, then deleted; a
// category that routes use cannot be deleted.
#include "await_task.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "signed_in_server.h"

#include <QtTest>

class TestCategoriesEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void addEditSaveReloadDelete() {
        SignedInServer e2e;
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));

        auto page = CategoriesPageCubit::create("1", e2e.session);
        awaitTask(page->fetchData());
        const auto* loaded = page->as<CategoriesPageLoadedState>();
        QVERIFY(loaded);
        const int before = loaded->categories().size();
        QVERIFY(before > 0);
        const Category used = loaded->categories().first();

        awaitTask(page->addNewCategory());
        loaded = page->as<CategoriesPageLoadedState>();
        QVERIFY(loaded);
        QCOMPARE(loaded->categories().size(), before + 1);
        QCOMPARE(loaded->rowStatus().last(), RowStatus::edit);
        Category& added = loaded->categories().last();
        QVERIFY(!added.id.isEmpty());
        QCOMPARE(added.eventId, QString("1"));

        // Typed into the row, then saved with the row's texts.
        added.name = "Veterans";
        added.fee = "25";
        const CategoryInput typed{added.name, "Over 50", added.fee, "12"};
        QVERIFY(awaitTask(page->saveCategory(added, typed)).done());
        const QString addedId = added.id;

        page->reloadPage("1");
        QTRY_VERIFY(page->is<CategoriesPageLoadedState>());
        loaded = page->as<CategoriesPageLoadedState>();
        const auto found = std::find_if(loaded->categories().begin(), loaded->categories().end(),
                                        [&](const Category& c) { return c.id == addedId; });
        QVERIFY(found != loaded->categories().end());
        QCOMPARE(found->name, QString("Veterans"));
        QCOMPARE(found->description, QString("Over 50"));
        QCOMPARE(found->fee, QString("25"));
        QCOMPARE(found->seats, QString("12"));

        QVERIFY(awaitTask(page->deleteCategory(addedId)).done());
        // Routes of the demo event use its first category: refused.
        QCOMPARE(awaitTask(page->deleteCategory(used.id)).outcome, ChangeOutcome::refused);

        page->reloadPage("1");
        QTRY_VERIFY(page->is<CategoriesPageLoadedState>());
        loaded = page->as<CategoriesPageLoadedState>();
        QCOMPARE(loaded->categories().size(), before);
        QCOMPARE(loaded->categories().first(), used);
    }
};

// Runs without a GUI application, so no widget can be created in this test.
QTEST_GUILESS_MAIN(TestCategoriesEndToEnd)
#include "test_categories_e2e.moc"
