// The event settings page offscreen against the scripted backend: the form
// with the loaded values, typed text across a scoring-type change, the date
// and time pickers, saving and its two failure dialogs, the badge block, the
// gallery and the upload tile.
#include "cubits/dashboard/general/general_page_cubit.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"
#include "signed_in_home.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QJsonObject record(const QString& badge = "cup.png") {
    return {{"name", "Spring Cup"},
            {"start_date", "2025-03-01 10:00:00"},
            {"end_date", "2025-03-02 18:00"},
            {"url", "https://crux.test"},
            {"scoring_type", "flash"},
            {"description", "Bouldering for all"},
            {"terms_and_conditions", "Climb safe"},
            {"badge", badge},
            {"requires_checkin", "1"},
            {"gym_id", "3"}};
}

QJsonObject scoringTypes() {
    auto type = [](const char* id, const char* strId, const char* name) {
        return QJsonObject{{"id", id}, {"str_id", strId}, {"name", name}, {"description", QString(name) + " text"}};
    };
    return {{"success", "true"}, {"data", QJsonArray{type("1", "points", "Points"), type("2", "flash", "Flash")}}};
}

void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A picker that answers at once.
template <class T> auto answering(std::optional<T> value, QStringList* titles = nullptr) {
    return [value, titles](QWidget*, auto... title) -> QCoro::Task<std::optional<T>> {
        if (titles)
            (titles->append(QString(title)), ...);
        co_return value;
    };
}

} // namespace

class TestGeneralPage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    std::shared_ptr<GeneralPageCubit> cubit;
    QPointer<GeneralPage> page;

    void openPage(const QJsonObject& event = record()) {
        backend->setJson("get_event_full", {{"success", "true"}, {"data", event}});
        home = std::make_unique<SignedInHome>(*backend);
        cubit = GeneralPageCubit::create("42", home->auth, home->storage);
        page = new GeneralPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        waitForForm();
    }
    void waitForForm() { QTRY_VERIFY(find("leftSideContent") && find("leftSideContent")->isVisible()); }
    template <class T = QWidget> T* find(const QString& name) const {
        T* found = nullptr;
        for (T* child : page->findChildren<T*>(name))
            if (child->isVisible())
                found = child;
        return found ? found : page->findChild<T*>(name);
    }
    const GeneralPageLoadedState& loaded() const { return *cubit->as<GeneralPageLoadedState>(); }
    // The drop-down's list opened, then the entry of that text clicked.
    void chooseEntry(const QString& dropDown, const QString& entry) {
        auto* box = find<FormDropDown>(dropDown);
        QVERIFY(box);
        click(box);
        QTRY_VERIFY(box->popupList());
        QListView* list = box->popupList();
        const int row = box->findText(entry);
        QVERIFY(row >= 0);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        backend->setJson("get_scoring_types", scoringTypes());
        backend->setJson("save_event", {{"success", "true"}});
        backend->setJson("get_gym_event_badges", {{"success", "true"}, {"data", QJsonArray{}}});
    }
    void cleanup() {
        delete page;
        cubit.reset();
        home.reset();
    }

    void formShowsTheLoadedValues() {
        openPage();
        QCOMPARE(backend->requests("get_event_full").last().field("event_id"), QString("42"));
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Spring Cup"));
        QCOMPARE(find<QLineEdit>("startInput")->text(), QString("2025-03-01 10:00:00")); // as the backend sent it
        QCOMPARE(find<QLineEdit>("endInput")->text(), QString("2025-03-02 18:00"));
        QVERIFY(find<QLineEdit>("startInput")->isReadOnly());
        QCOMPARE(find<QLineEdit>("webPageInput")->text(), QString("https://crux.test"));
        QCOMPARE(find<QPlainTextEdit>("descriptionInput")->toPlainText(), QString("Bouldering for all"));
        QCOMPARE(find<QPlainTextEdit>("termsAndConditionsInput")->toPlainText(), QString("Climb safe"));
        QCOMPARE(find<QComboBox>("scoringTypeDropDown")->currentText(), QString("Flash"));
        QCOMPARE(find<QLabel>("scoringTypeName")->text(), QString("Flash:"));
        QCOMPARE(find<QLabel>("scoringTypeDescription")->text(), QString("Flash text"));
        QCOMPARE(find<QComboBox>("checkInDropDown")->currentText(), QString("Yes"));
        QCOMPARE(find("leftSideContent")->size(), QSize(260, 450));
        QCOMPARE(find("rightSideContent")->height(), 400);
        QCOMPARE(find("rightSideContent")->x() - find("leftSideContent")->geometry().right() - 1, 118);
        QCOMPARE(find("descriptionBox")->size(), QSize(260, 325));
        QCOMPARE(find<QLineEdit>("eventNameInput")->height(), 32);
        QCOMPARE(find<IconTextButton>("saveButton")->size(), QSize(120, 36));
    }

    // Scoring type none of the records matches, and the check-in value.
    void choicesByValue_data() {
        QTest::addColumn<QString>("scoringType");
        QTest::addColumn<QString>("checkIn");
        QTest::addColumn<QString>("shownCheckIn");
        QTest::newRow("unknown type, 0") << "none"
                                         << "0"
                                         << "No";
        QTest::newRow("unknown type, other") << "none"
                                             << "2"
                                             << "No";
    }
    void choicesByValue() {
        QFETCH(QString, scoringType);
        QFETCH(QString, checkIn);
        QFETCH(QString, shownCheckIn);
        QJsonObject event = record();
        event["scoring_type"] = scoringType;
        event["requires_checkin"] = checkIn;
        openPage(event);
        auto* scoring = find<QComboBox>("scoringTypeDropDown");
        QCOMPARE(scoring->currentIndex(), -1);
        QCOMPARE(scoring->placeholderText(), QString("Select Scoring Type"));
        QCOMPARE(find<QLabel>("scoringTypeName")->text(), QString(":"));
        QCOMPARE(find<QLabel>("scoringTypeDescription")->text(), QString());
        QCOMPARE(find<QComboBox>("checkInDropDown")->currentText(), shownCheckIn);
    }

    void typedTextSurvivesAScoringTypeChange() {
        openPage();
        QLineEdit* name = find<QLineEdit>("eventNameInput");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Autumn Cup");
        chooseEntry("scoringTypeDropDown", "Points");
        QTRY_COMPARE(loaded().selectedScoringType->name, QString("Points"));
        waitForForm();
        QTRY_COMPARE(find<QComboBox>("scoringTypeDropDown")->currentText(), QString("Points"));
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
        QCOMPARE(find<QLabel>("scoringTypeName")->text(), QString("Points:"));
        QCOMPARE(QApplication::focusWidget(), find("eventNameInput")); // the rebuilt form takes the focus back
        chooseEntry("checkInDropDown", "No");
        QTRY_COMPARE(loaded().requiresCheckIn, QString("0"));
        waitForForm();
        QTRY_COMPARE(find<QComboBox>("checkInDropDown")->currentText(), QString("No"));
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
    }

    void pickers_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("datePicked");
        QTest::addColumn<bool>("timePicked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("start") << "startInput" << true << true << "2025-03-05 09:05"
                               << QStringList{"Select Start Time"};
        QTest::newRow("end") << "endInput" << true << true << "2025-03-05 09:05" << QStringList{"Select End Time"};
        QTest::newRow("time cancelled") << "startInput" << true << false << "2025-03-01 10:00:00"
                                        << QStringList{"Select Start Time"};
        QTest::newRow("date cancelled") << "endInput" << false << true << "2025-03-02 18:00" << QStringList{};
    }
    void pickers() {
        QFETCH(QString, field);
        QFETCH(bool, datePicked);
        QFETCH(bool, timePicked);
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        openPage();
        QStringList asked;
        page->setDatePicker(answering(datePicked ? std::optional(QDate(2025, 3, 5)) : std::nullopt));
        page->setTimePicker(answering(timePicked ? std::optional(QTime(9, 5, 41)) : std::nullopt, &asked));
        click(find<QLineEdit>(field));
        QTRY_COMPARE(find<QLineEdit>(field)->text(), text);
        QCOMPARE(asked, titles);
        const auto& holder = field == "startInput" ? loaded().dateStartText : loaded().dateEndText;
        QCOMPARE(holder->text(), text);
    }

    void saveSendsAndKeepsThePage() {
        openPage();
        find<QLineEdit>("eventNameInput")->setText("Autumn Cup");
        find<IconTextButton>("saveButton")->tap();
        QTRY_VERIFY(home->dialog("savingProgress"));
        QTRY_COMPARE(backend->requests("save_event").size(), 1);
        QTRY_VERIFY(!home->dialog("savingProgress"));
        QCOMPARE(backend->requests("save_event")[0].field("name"), QString("Autumn Cup"));
        QCOMPARE(backend->requests("save_event")[0].field("start_date"), QString("2025-03-01 10:00:00"));
        QVERIFY(cubit->is<GeneralPageLoadedState>());
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
        QVERIFY(!home->dialog("responseDialog"));
    }

    // Ctrl+S saves from an input of the page; not while a list is open over
    // it, nor again while the save is in progress.
    void ctrlSSaves() {
        openPage();
        QLineEdit* name = find<QLineEdit>("eventNameInput");
        name->setText("Autumn Cup");
        auto* box = find<FormDropDown>("scoringTypeDropDown");
        click(box);
        QTRY_VERIFY(box->popupList() && box->popupList()->isVisible());
        QTest::keySequence(box->popupList(), QKeySequence::Save);
        QTest::qWait(50);
        QCOMPARE(backend->requests("save_event").size(), 0);
        QTest::keyClick(box->popupList(), Qt::Key_Escape);
        QTRY_VERIFY(!box->popupList() || !box->popupList()->isVisible());

        TestBackend::Reply slow;
        slow.body = R"({"success":"true"})";
        slow.headDelayMs = 300;
        backend->setReply("save_event", slow);
        name->setFocus();
        QTest::keySequence(name, QKeySequence::Save);
        QTRY_VERIFY(home->dialog("savingProgress"));
        QTest::keySequence(home->dialog("savingProgress"), QKeySequence::Save);
        QTRY_VERIFY(!home->dialog("savingProgress"));
        QCOMPARE(backend->requests("save_event").size(), 1);
        QCOMPARE(backend->requests("save_event")[0].field("name"), QString("Autumn Cup"));
    }

    void saveMendDialogs_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false"})")
                                 << "Saving failed!\nThe server refused the changes.";
        QTest::newRow("failed") << 500 << QByteArray("{}") << "Saving failed!\nException: Server error";
    }
    void saveMendDialogs() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        openPage();
        find<QLineEdit>("eventNameInput")->setText("Typed");
        backend->setReply("save_event", rawReply(status, body));
        find<IconTextButton>("saveButton")->tap();
        QCOMPARE(home->takeMessage(), message);
        QVERIFY(!home->dialog("savingProgress"));
        QVERIFY(cubit->is<GeneralPageLoadedState>());
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Typed"));
    }

    void progressIgnoresEscapeAndOutsideTaps() {
        openPage();
        TestBackend::Reply slow;
        slow.body = R"({"success":"true"})";
        slow.headDelayMs = 400;
        backend->setReply("save_event", slow);
        find<IconTextButton>("saveButton")->tap();
        QTRY_VERIFY(home->dialog("savingProgress"));
        OverlayDialog* progress = home->dialog("savingProgress");
        QTest::keyClick(progress, Qt::Key_Escape);
        QTest::mouseClick(progress->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(home->dialog("savingProgress"));
        QTRY_VERIFY(!home->dialog("savingProgress"));
        QCOMPARE(backend->requests("save_event").size(), 1);
    }

    void badgeBlock() {
        openPage();
        QVERIFY(find("badgeImage"));
        QCOMPARE(find("badgeFrame")->size(), QSize(160, 95));
        QVERIFY(!find("addBadgeText") || !find("addBadgeText")->isVisible());
        click(find("clearBadgeButton"));
        QTRY_VERIFY(find("addBadgeText") && find("addBadgeText")->isVisible());
        QCOMPARE(find<QLabel>("addBadgeText")->text(), QString("Add badge"));
        QCOMPARE(loaded().imageName, QString());
        QVERIFY(!home->dialog("galleryDialog")); // the X clears, it opens nothing
    }

    void badgeBlockWithoutBadge() {
        openPage(record(""));
        QVERIFY(find("addBadgeText"));
        QCOMPARE(find("badgeFrame")->accessibleName(), QString("Add badge"));
    }

    void galleryChoosesABadge() {
        backend->setJson("get_gym_event_badges",
                         {{"success", "true"}, {"data", QJsonArray{"a.png", "b.png", "c.png"}}});
        openPage(record(""));
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        OverlayDialog* gallery = home->dialog("galleryDialog");
        QTRY_VERIFY(gallery->findChild<QWidget*>("uploadTile"));
        const QList<QWidget*> badges = gallery->findChildren<QWidget*>("galleryBadge");
        QCOMPARE(badges.size(), 3);
        QStringList names;
        for (QWidget* badge : badges)
            names << badge->accessibleName();
        QCOMPARE(names, QStringList({"a.png", "b.png", "c.png"}));
        QWidget* tile = gallery->findChild<QWidget*>("uploadTile");
        QCOMPARE(tile->width(), 2 * tile->height());
        QVERIFY(tile->mapTo(gallery, QPoint()).y() <= badges[0]->mapTo(gallery, QPoint()).y()); // the tile first
        QCOMPARE(gallery->findChild<QLabel*>("galleryTitle")->text(), QString("Gallery"));
        QVERIFY(gallery->findChild<QWidget*>("galleryCancelButton"));
        click(badges[1]);
        QTRY_VERIFY(!home->dialog("galleryDialog"));
        QTRY_COMPARE(loaded().imageName, QString("b.png"));
        QTRY_COMPARE(home->storage->values.value("badge"), QString("b.png"));
    }

    void galleryFailureHasAClose_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << 200 << QByteArray(R"({"success":"true","data":[]})");
        QTest::newRow("server error") << 500 << QByteArray("{}");
    }
    void galleryFailureHasAClose() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        backend->setReply("get_gym_event_badges", rawReply(status, body));
        openPage();
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        OverlayDialog* gallery = home->dialog("galleryDialog");
        QTRY_VERIFY(gallery->findChild<QLabel*>("galleryFailed"));
        QCOMPARE(gallery->findChild<QLabel*>("galleryFailed")->text(), QString("Failed to load data"));
        QVERIFY(!gallery->findChild<QWidget*>("uploadTile"));
        click(gallery->findChild<QWidget*>("galleryCloseButton"));
        QTRY_VERIFY(!home->dialog("galleryDialog"));
    }

    void galleryLoadingHasAClose() {
        TestBackend::Reply slow;
        slow.body = R"({"success":"true","data":["a.png"]})";
        slow.headDelayMs = 1000;
        backend->setReply("get_gym_event_badges", slow);
        openPage();
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        OverlayDialog* gallery = home->dialog("galleryDialog");
        QVERIFY(gallery->findChild<QWidget*>("galleryLoading")->isVisible());
        QVERIFY(gallery->findChild<QWidget*>("galleryCloseButton")->isVisible());
        click(gallery->findChild<QWidget*>("galleryCloseButton"));
        QTRY_VERIFY(!home->dialog("galleryDialog"));
    }

    void uploadTile_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("badge");
        QTest::newRow("cancelled") << false << "No file was selected."
                                   << "cup.png";
        QTest::newRow("uploaded") << true << "Uploaded"
                                  << "new.png";
    }
    void uploadTile() {
        QFETCH(bool, choose);
        QFETCH(QString, message);
        QFETCH(QString, badge);
        QTemporaryDir dir;
        const QString path = dir.filePath("badge.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG fake");
        file.close();
        backend->setJson("get_gym_event_badges", {{"success", "true"}, {"data", QJsonArray{"a.png"}}});
        backend->setJson("upload_event_image",
                         {{"success", true}, {"msg", "Uploaded"}, {"data", QJsonArray{"new.png"}}});
        openPage();
        int asked = 0;
        page->setFileChooser([&asked, choose, path](QWidget*) {
            ++asked;
            return choose ? path : QString();
        });
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        QTRY_VERIFY(home->dialog("galleryDialog")->findChild<QWidget*>("uploadTile"));
        click(home->dialog("galleryDialog")->findChild<QWidget*>("uploadTile"));
        QCOMPARE(home->takeMessage(), message);
        QCOMPARE(asked, 1);
        QTRY_VERIFY(!home->dialog("galleryDialog"));
        QTRY_VERIFY(cubit->is<GeneralPageLoadedState>());
        QCOMPARE(loaded().imageName, badge);
        QCOMPARE(backend->requests("upload_event_image").size(), choose ? 1 : 0);
    }

    void errorViewRefreshReloads() {
        backend->setReply("get_event_full", rawReply(500, "{}"));
        home = std::make_unique<SignedInHome>(*backend);
        cubit = GeneralPageCubit::create("42", home->auth, home->storage);
        page = new GeneralPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        QTRY_VERIFY(cubit->is<GeneralPageErrorState>());
        backend->setJson("get_event_full", {{"success", "true"}, {"data", record()}});
        QTRY_VERIFY(find("refreshLink") && find("refreshLink")->isVisible());
        QWidget* refresh = find("refreshLink");
        click(refresh);
        waitForForm();
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Spring Cup"));
    }

    // The page follows the window's width without ever making it grow.
    void widthFollowsTheWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("screenWidth");
        QTest::newRow("narrow") << 700 << 600;
        QTest::newRow("wide") << 1000 << 800;
    }
    void widthFollowsTheWindow() {
        QFETCH(int, windowWidth);
        QFETCH(int, screenWidth);
        openPage();
        home->window->resize(windowWidth, 800);
        home->screen->setGeometry(home->window->rect());
        page->setGeometry(home->screen->rect());
        QTRY_COMPARE(find("generalScreen")->width(), screenWidth);
        QTest::qWait(50);
        QCOMPARE(home->window->width(), windowWidth);
    }
};

QTEST_MAIN(TestGeneralPage)
#include "test_general_page.moc"
