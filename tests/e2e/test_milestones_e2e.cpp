// The milestones of the demo event against the reference backend: a new
// milestone is added, given a rule, a name and a parameter over the cap,
// saved capped and read back, then deleted; a parameter with decimals is
// refused by the backend.
#include "await_task.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "signed_in_server.h"

#include <QtTest>

class TestMilestonesEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void addChooseRuleSaveReloadDelete() {
        SignedInServer e2e;
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));

        auto page = MilestonesPageCubit::create("1", e2e.session);
        awaitTask(page->fetchData());
        const auto* loaded = page->as<MilestonesPageLoadedState>();
        QVERIFY(loaded);
        const int before = loaded->milestones().size();
        QVERIFY(before > 0);
        QVERIFY(loaded->milestoneTypes.contains(MilestoneType::defaultType()));
        QStringList rules;
        for (const MilestoneType& type : loaded->milestoneTypes)
            rules << type.name;
        QVERIFY2(rules.contains("ROUTES TOPPED"), qPrintable(rules.join(", ")));

        awaitTask(page->addNewMilestones());
        loaded = page->as<MilestonesPageLoadedState>();
        QVERIFY(loaded);
        QCOMPARE(loaded->milestones().size(), before + 1);
        QCOMPARE(loaded->rowStatus().last(), RowStatus::edit);
        const int row = before;
        const QString addedId = loaded->milestones()[row].id;
        QVERIFY(!addedId.isEmpty());
        QCOMPARE(loaded->milestones()[row].eventId, QString("1"));

        // A rule with a cap of 99 caps the backend's default parameter at once.
        page->updateMilestoneTypeIdByName(row, "ROUTES TOPPED");
        loaded = page->as<MilestonesPageLoadedState>();
        const QString toppedId = loaded->milestones()[row].milestoneTypeId;
        QVERIFY(!toppedId.isEmpty());
        QCOMPARE(loaded->milestones()[row].parameter, QString("99")); // the backend gives 100

        // Back to points, typed over the cap: saved as 999999.
        page->updateMilestoneTypeIdByName(row, "POINTS SCORED");
        loaded = page->as<MilestonesPageLoadedState>();
        Milestone& added = loaded->milestones()[row];
        added.name = "Million club";
        added.parameter = "1500000";
        QVERIFY(awaitTask(page->saveMilestone(added)).done());
        QCOMPARE(added.parameter, QString("999999"));

        // Decimals: the backend keeps whole numbers only and refuses.
        Milestone decimal = added;
        decimal.parameter = "12.5";
        QCOMPARE(awaitTask(page->saveMilestone(decimal)).outcome, ChangeOutcome::refused);

        page->relodePage("1");
        QTRY_VERIFY(page->is<MilestonesPageLoadedState>());
        loaded = page->as<MilestonesPageLoadedState>();
        QCOMPARE(loaded->rowStatus(), QList<RowStatus>(before + 1, RowStatus::read));
        const auto found = std::find_if(loaded->milestones().begin(), loaded->milestones().end(),
                                        [&](const Milestone& m) { return m.id == addedId; });
        QVERIFY(found != loaded->milestones().end());
        QCOMPARE(found->name, QString("Million club"));
        QCOMPARE(found->milestoneTypeId, MilestoneType::defaultType().id);
        QCOMPARE(found->parameter, QString("999999"));

        QVERIFY(awaitTask(page->deleteMilestones(addedId)).done());
        QVERIFY(!awaitTask(page->deleteMilestones(addedId)).done()); // gone already

        page->relodePage("1");
        QTRY_VERIFY(page->is<MilestonesPageLoadedState>());
        loaded = page->as<MilestonesPageLoadedState>();
        QCOMPARE(loaded->milestones().size(), before);
    }
};

QTEST_GUILESS_MAIN(TestMilestonesEndToEnd)
#include "test_milestones_e2e.moc"
