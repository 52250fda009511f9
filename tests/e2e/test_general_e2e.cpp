// The event settings against the reference backend with its demo data: a
// changed name, scoring type, check-in choice and badge are saved and come
// back on the next load. (The reference backend offers one scoring type, so
// the choice is made again rather than changed.)
#include "await_task.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "signed_in_server.h"

#include <QtTest>

class TestGeneralEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void savedChangesComeBack() {
        SignedInServer e2e;
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));

        auto page = GeneralPageCubit::create("1", e2e.session, e2e.storage);
        awaitTask(page->fetchData("1"));
        const auto* loaded = page->as<GeneralPageLoadedState>();
        QVERIFY(loaded);
        QVERIFY(!loaded->scoringTypes.isEmpty());
        const ScoringTypePtr chosen = loaded->scoringTypes.last();
        const QString checkIn = loaded->requiresCheckIn == "1" ? "0" : "1";
        const QStringList badges = awaitTask(page->fetchBadges());
        QVERIFY(!badges.isEmpty());
        loaded->nameText->setText("Spring Bouldering Cup 2026");
        page->updateSelectedScoringType(chosen);
        page->updateRequiresCheckIn(checkIn);
        page->setBadge(badges.last());
        const ChangeResult saved = awaitTask(page->saveEventDetails());
        QCOMPARE(saved.outcome, ChangeOutcome::done);

        // A new page, as after leaving and coming back.
        auto again = GeneralPageCubit::create("1", e2e.session, e2e.storage);
        awaitTask(again->fetchData("1"));
        const auto* reloaded = again->as<GeneralPageLoadedState>();
        QVERIFY(reloaded);
        QCOMPARE(reloaded->nameText->text(), QString("Spring Bouldering Cup 2026"));
        QVERIFY(reloaded->selectedScoringType);
        QCOMPARE(reloaded->selectedScoringType->strId, chosen->strId);
        QCOMPARE(reloaded->requiresCheckIn, checkIn);
        QCOMPARE(reloaded->imageName, badges.last());
    }
};

QTEST_GUILESS_MAIN(TestGeneralEndToEnd)
#include "test_general_e2e.moc"
