// The event settings holder against the scripted backend: loading with the
// scratch entries of the store, the scoring types, saving the eighteen
// fields, the badge operations and the picture upload.
#include "await_task.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The event as the backend sends it, with its values as text and a null country. Tests for odd
// input copy this record and change one entry, so the record itself has to stay loadable.
QJsonObject record() {
    return {{"name", "Spring Cup"},
            {"start_date", "2025-03-01 10:00:00"},
            {"end_date", "2025-03-02 18:00"},
            {"url", "https://crux.test"},
            {"scoring_type", "points"},
            {"description", "Bouldering for all"},
            {"terms_and_conditions", "Climb safe"},
            {"badge", "cup.png"},
            {"requires_checkin", "1"},
            {"gym_id", "3"},
            {"address", "Str. Lunga 1"},
            {"city", "Cluj"},
            {"country", QJsonValue::Null},
            {"location", "46.77,23.59"}};
}
// Two of the three types share the str_id "points". Tests rely on the positions: an event with
// "points" selects index 2, the last match, and index 1 is the different type used to make a
// change.
QJsonObject scoringTypes() {
    auto type = [](const char* id, const char* strId, const char* name) {
        return QJsonObject{{"id", id}, {"str_id", strId}, {"name", name}, {"description", QString(name) + " text"}};
    };
    return {{"success", "true"},
            {"data", QJsonArray{type("1", "points", "Points"), type("2", "flash", "Flash bonus"),
                                type("3", "points", "Points (newer)")}}};
}
} // namespace

class TestGeneralPageCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Shared by the authentication holder and the page holder, and kept here so that tests can
    // read its entries, remove one or follow the order of writes.
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<GeneralPageCubit> page;
    // The kinds of state published since the last clear, in order, for example "loading" then
    // "loaded".
    QStringList published;

    // Needs the loaded state to be current, as the result of as() is dereferenced directly. The
    // text holders it gives access to can be written, which is how the tests type into the form.
    const GeneralPageLoadedState& loaded() { return *page->as<GeneralPageLoadedState>(); }
    // Loads event 42 and then empties all three records, so that the load's own states, store
    // writes and requests do not mix with those of the step under test.
    void load() {
        awaitTask(page->fetchData("42"));
        QVERIFY(page->is<GeneralPageLoadedState>());
        published.clear();
        storage->changes.clear();
        backend->clearRequests();
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_event_full", {{"success", "true"}, {"data", record()}});
        backend->setJson("get_scoring_types", scoringTypes());
        backend->setJson("save_event", {{"success", "true"}});
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        storage->values.insert("badge", "old.png");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        storage->changes.clear();
        backend->clearRequests();
        page = GeneralPageCubit::create("42", auth, storage);
        published.clear();
        GeneralPageCubit* cubit = page.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<GeneralPageInitialState>("initial"),
                                   named<GeneralPageLoadingState>("loading"), named<GeneralPageLoadedState>("loaded"),
                                   named<GeneralPageErrorState>("error"));
        });
    }

    // A first load publishes "loaded" alone, without a loading state before it. In the store, all
    // eight scratch entries are deleted before the new ones are written. Seven are written back:
    // country is null in the record, so it stays deleted and no value of an earlier event can
    // remain.
    void loadsTheEventAndRewritesTheScratchEntries() {
        awaitTask(page->fetchData("42"));
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(loaded().nameText->text(), QString("Spring Cup"));
        QCOMPARE(loaded().dateStartText->text(), QString("2025-03-01 10:00:00")); // as sent
        QCOMPARE(loaded().imageName, QString("cup.png"));
        QCOMPARE(loaded().requiresCheckIn, QString("1"));
        QCOMPARE(loaded().scoringTypes.size(), 3);
        QCOMPARE(loaded().selectedScoringType, loaded().scoringTypes[2]); // the last "points"
        QCOMPARE(storage->changes,
                 QStringList({"delete gym_id", "delete name", "delete address", "delete city", "delete country",
                              "delete location", "delete requires_checkin", "delete badge", "save gym_id=3",
                              "save name=Spring Cup", "save address=Str. Lunga 1", "save city=Cluj",
                              "save location=46.77,23.59", "save requires_checkin=1", "save badge=cup.png"}));
        // The two requests put the same credentials in a different order: token first for the
        // event, user_id first for the scoring types. The list comparison fails if either order
        // changes.
        QCOMPARE(backend->requests("get_event_full")[0].fieldNames(), QStringList({"token", "user_id", "event_id"}));
        QCOMPARE(backend->requests("get_scoring_types")[0].fieldNames(), QStringList({"user_id", "token"}));
    }

    // An empty record gives a blank form with check-in "0", but a filled record without its badge
    // is an error. A number where text is expected is an error as well, both for requires_checkin
    // and for gym_id. An unknown scoring type does not stop the load.
    void loadEdgeCases_data() {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("requiresCheckIn");
        QJsonObject noBadge = record();
        noBadge.remove("badge");
        QJsonObject numericCheckin = record();
        numericCheckin["requires_checkin"] = 1;
        QJsonObject numericGym = record();
        numericGym["gym_id"] = 3;
        QJsonObject unknownType = record();
        unknownType["scoring_type"] = "relay";
        QTest::newRow("empty record: a blank form") << QJsonObject{} << "loaded"
                                                    << "0";
        QTest::newRow("no badge") << noBadge << "error"
                                  << "";
        QTest::newRow("check-in as a number") << numericCheckin << "error"
                                              << "";
        QTest::newRow("scratch value not text") << numericGym << "error"
                                                << "";
        QTest::newRow("unknown scoring type") << unknownType << "loaded"
                                              << "1";
    }
    void loadEdgeCases() {
        QFETCH(QJsonObject, event);
        QFETCH(QString, kind);
        QFETCH(QString, requiresCheckIn);
        backend->setJson("get_event_full", {{"success", "true"}, {"data", event}});
        awaitTask(page->fetchData("42"));
        QCOMPARE(published.last(), kind);
        if (kind == "error") {
            // The three error rows expect the same fixed text, whatever the cause, together with
            // the event id.
            QCOMPARE(page->state(),
                     GeneralPageState(GeneralPageErrorState{"We are sorry,\n our server is not responding", "42"}));
            return;
        }
        QCOMPARE(loaded().requiresCheckIn, requiresCheckIn);
        if (event.isEmpty()) {
            QCOMPARE(loaded().nameText->text(), QString());
            QCOMPARE(loaded().imageName, QString());
        }
        // "relay" matches none of the str_id values, so the form loads with no type selected
        // instead of falling back to one of the list.
        if (event.value("scoring_type") == "relay")
            QVERIFY(!loaded().selectedScoringType);
    }

    // The badge sent depends on the form and the store together. With the image cleared, the
    // default goes out although the store still holds "cup.png"; with the stored entry gone, it
    // goes out although the form still shows "cup.png". Without a selected type, scoring_type is
    // sent empty and not left out.
    void saveSendsTheEighteenFields_data() {
        QTest::addColumn<bool>("clearImage");
        QTest::addColumn<bool>("storedBadge");
        QTest::addColumn<bool>("unknownType");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("scoringType");
        QTest::newRow("as loaded") << false << true << false << "cup.png"
                                   << "points";
        QTest::newRow("badge cleared") << true << true << false << "default_badge.png"
                                       << "points";
        QTest::newRow("no stored badge") << false << false << false << "default_badge.png"
                                         << "points";
        QTest::newRow("no scoring type") << false << true << true << "cup.png"
                                         << "";
    }
    void saveSendsTheEighteenFields() {
        QFETCH(bool, clearImage);
        QFETCH(bool, storedBadge);
        QFETCH(bool, unknownType);
        QFETCH(QString, badge);
        QFETCH(QString, scoringType);
        if (unknownType) {
            QJsonObject event = record();
            event["scoring_type"] = "relay";
            backend->setJson("get_event_full", {{"success", "true"}, {"data", event}});
        }
        load();
        if (clearImage)
            page->clearImage();
        // Removed after load(), because loading writes the badge entry and would bring it back.
        if (!storedBadge)
            storage->values.remove("badge");
        // Only name follows the typed text. The gym field is still expected as "Spring Cup", the
        // name that was loaded, so the two differ in the request.
        loaded().nameText->setText("Spring Cup 2025");
        page->updateRequiresCheckIn("0");
        QCOMPARE(awaitTask(page->saveEventDetails()).outcome, ChangeOutcome::done);
        const auto sent = backend->requests("save_event");
        QCOMPARE(sent.size(), 1);
        // A list of pairs and not a map, so the comparison covers the order and any repeated field
        // as well as the values. The null country goes out as an empty text.
        const QList<std::pair<QString, QString>> expected{{"token", "tok-9"},
                                                          {"user_id", "17"},
                                                          {"id", "42"},
                                                          {"name", "Spring Cup 2025"},
                                                          {"gym_id", "3"},
                                                          {"gym", "Spring Cup"},
                                                          {"address", "Str. Lunga 1"},
                                                          {"city", "Cluj"},
                                                          {"country", ""},
                                                          {"location", "46.77,23.59"},
                                                          {"start_date", "2025-03-01 10:00:00"},
                                                          {"end_date", "2025-03-02 18:00"},
                                                          {"url", "https://crux.test"},
                                                          {"description", "Bouldering for all"},
                                                          {"terms_and_conditions", "Climb safe"},
                                                          {"badge", badge},
                                                          {"scoring_type", scoringType},
                                                          {"requires_checkin", "0"}};
        QCOMPARE(sent[0].fields, expected);
        QVERIFY(page->is<GeneralPageLoadedState>()); // no reload
    }

    // A save that fails or is refused keeps the page and what was typed.
    void failedOrRefusedSaveKeepsTheEdits_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false"})") << int(ChangeOutcome::refused) << "";
        QTest::newRow("refused, saying why")
            << 200 << QByteArray(R"({"success":"false","msg":"The event ends before it starts."})")
            << int(ChangeOutcome::refused) << "The event ends before it starts.";
        QTest::newRow("server error") << 500 << QByteArray("{}") << int(ChangeOutcome::failed)
                                      << "Exception: Server error";
    }
    void failedOrRefusedSaveKeepsTheEdits() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(QString, failure);
        load();
        loaded().nameText->setText("Typed name");
        backend->setReply("save_event", rawReply(status, body));
        const ChangeResult result = awaitTask(page->saveEventDetails());
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.reason, failure);
        QVERIFY(published.isEmpty());
        QCOMPARE(loaded().nameText->text(), QString("Typed name"));
    }

    // Changes the comparison leaves out pass through the loading state and
    // keep the text holders.
    void changesKeepTheTypedText() {
        load();
        // Keeps the text holder itself and not its text. Comparing it with the one in the final
        // state shows that the same object was carried through, so whatever is bound to it stays
        // connected to the form.
        const auto name = loaded().nameText;
        name->setText("Typed");
        page->updateSelectedScoringType(loaded().scoringTypes[1]);
        page->updateSelectedScoringType(loaded().scoringTypes[1]); // the same again still redraws
        page->updateRequiresCheckIn("0");
        // Changes both the form and the store, while clearImage() empties the image name in the
        // form alone. The store is written with a delay, so the test polls for the value below.
        page->setBadge("gallery.png");
        page->clearImage();
        // Five calls with two states each make these ten entries, the repeated scoring type
        // included.
        QCOMPARE(published, QStringList({"loading", "loaded", "loading", "loaded", "loading", "loaded", "loading",
                                         "loaded", "loading", "loaded"}));
        QCOMPARE(loaded().nameText, name);
        QCOMPARE(name->text(), QString("Typed"));
        QCOMPARE(loaded().selectedScoringType->name, QString("Flash bonus"));
        QCOMPARE(loaded().requiresCheckIn, QString("0"));
        QCOMPARE(loaded().imageName, QString());
        QTRY_COMPARE(storage->values.value("badge"), QString("gallery.png")); // clearing leaves the store alone
        // copyWith without a scoring type keeps the selected one.
        QCOMPARE(loaded().copyWith(QString("x")).selectedScoringType, loaded().selectedScoringType);
    }

    // A reply without data gives an empty list and not an error.
    void badges() {
        load();
        backend->setJson("get_gym_event_badges", {{"success", "true"}, {"data", QJsonArray{"a.png", "b.png"}}});
        QCOMPARE(awaitTask(page->fetchBadges()), QStringList({"a.png", "b.png"}));
        QCOMPARE(backend->requests("get_gym_event_badges")[0].fieldNames(), QStringList({"user_id", "token"}));
        backend->setJson("get_gym_event_badges", {{"success", "true"}});
        QCOMPARE(awaitTask(page->fetchBadges()), QStringList());
    }

    // A picture name in data decides whether the upload counts, not the success flag: success true
    // with an empty list fails, while success as the text "true" with a name is accepted. An empty
    // body in this table stands for a server error, which upload() turns into a status of 500.
    void upload_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge"); // "" = the upload failed
        QTest::newRow("stored with a message")
            << QByteArray(R"({"success":true,"msg":"Uploaded","data":["pic_81.png"]})") << "Uploaded"
            << "pic_81.png";
        QTest::newRow("no message") << QByteArray(R"({"success":true,"data":["pic_81.png"]})") << "No message"
                                    << "pic_81.png";
        QTest::newRow("no name stored") << QByteArray(R"({"success":true,"data":[]})")
                                        << "An error occurred during upload."
                                        << "";
        QTest::newRow("refused, saying why")
            << QByteArray(R"({"success":false,"msg":"The file is not a PNG, JPEG, GIF or BMP picture.","data":[]})")
            << "The file is not a PNG, JPEG, GIF or BMP picture."
            << "";
        QTest::newRow("success as text, name given")
            << QByteArray(R"({"success":"true","data":["pic_81.png"]})") << "No message"
            << "pic_81.png";
        QTest::newRow("server error") << QByteArray() << "Exception: Server error"
                                      << "";
    }
    // A picture that was not taken leaves the form as it was, typed text
    // included, and says why.
    void upload() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, badge);
        QTemporaryDir dir;
        // The space in the name is deliberate input: the request must carry "my badge.png"
        // unchanged, without the directory.
        const QString path = dir.filePath("my badge.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are no real picture, yet they are sent as they are with a general content
        // type, so the content is not checked before the request.
        file.write("\x89PNG fake");
        // Closing writes out the buffered bytes; without it the upload could read an empty file.
        file.close();
        load();
        const auto name = loaded().nameText;
        name->setText("Typed name");
        backend->setReply("upload_event_image", body.isEmpty() ? rawReply(500, "{}") : rawReply(200, body));
        // Named first: GCC 12 destroys a std::function made inside a coroutine call's arguments twice.
        const std::function<QString()> chooseFile = [path] { return path; };
        QCOMPARE(awaitTask(page->pickFiles(chooseFile)), std::optional<QString>(text));
        const auto sent = backend->requests("upload_event_image");
        QCOMPARE(sent[0].fieldNames(), QStringList({"user_id", "token"}));
        QCOMPARE(sent[0].files.size(), 1);
        QCOMPARE(sent[0].files[0].fieldName, QString("eventImage"));
        QCOMPARE(sent[0].files[0].fileName, QString("my badge.png"));
        QCOMPARE(sent[0].files[0].contentType, QString("application/octet-stream"));
        QCOMPARE(sent[0].files[0].bytes, QByteArray("\x89PNG fake"));
        // The loading state appears for a failed upload too, and the holder returns to the loaded
        // state in both cases.
        QCOMPARE(published, QStringList({"loading", "loaded"}));
        QCOMPARE(loaded().nameText, name);
        QCOMPARE(name->text(), QString("Typed name"));
        // On failure both the form and the store must keep the loaded badge. On success both take
        // the new name, since a save looks at the two of them.
        if (badge.isEmpty()) {
            QCOMPARE(loaded().imageName, QString("cup.png"));
            QCOMPARE(storage->values.value("badge"), QString("cup.png"));
            return;
        }
        QCOMPARE(loaded().imageName, badge);
        QCOMPARE(storage->values.value("badge"), badge);
    }

    // What counts as not saved: whatever a save would send differently from
    // what was loaded or last saved.
    void unsavedEdits_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("name typed") << "name" << true;
        QTest::newRow("name typed back") << "name back" << false;
        QTest::newRow("description typed") << "description" << true;
        QTest::newRow("scoring type") << "scoring type" << true;
        QTest::newRow("the same scoring type") << "same scoring type" << false;
        QTest::newRow("check-in") << "check-in" << true;
        QTest::newRow("badge chosen") << "badge" << true;
        QTest::newRow("badge cleared") << "clear badge" << true;
        QTest::newRow("saved") << "name, saved" << false;
        QTest::newRow("save refused") << "name, refused" << true;
        QTest::newRow("save failed") << "name, failed" << true;
        QTest::newRow("typed while saving") << "name, typed while saving" << true;
    }
    // The edit name steers the conditions below, and several can apply to one row. "name back"
    // first types "Autumn Cup" through the shared prefix and then restores "Spring Cup", so the
    // text is compared and not the fact that something was typed.
    void unsavedEdits() {
        QFETCH(QString, edit);
        QFETCH(bool, unsaved);
        QVERIFY(!page->hasUnsavedEdits()); // nothing loaded
        load();
        QVERIFY(!page->hasUnsavedEdits());
        if (edit.startsWith("name"))
            loaded().nameText->setText("Autumn Cup");
        if (edit == "name back")
            loaded().nameText->setText("Spring Cup");
        if (edit == "description")
            loaded().descriptionText->setText("Lead for all");
        if (edit == "scoring type")
            page->updateSelectedScoringType(loaded().scoringTypes[1]);
        // Selecting the current type again publishes states but changes nothing a save would send,
        // so it must not count as an edit.
        if (edit == "same scoring type")
            page->updateSelectedScoringType(loaded().selectedScoringType);
        if (edit == "check-in")
            page->updateRequiresCheckIn("0");
        if (edit == "badge")
            page->setBadge("gallery.png");
        if (edit == "clear badge")
            page->clearImage();
        if (edit == "name, refused")
            backend->setJson("save_event", {{"success", "false"}});
        if (edit == "name, failed")
            backend->setReply("save_event", rawReply(500, "{}"));
        // The reply is held back for 200 ms and the second text is typed after 50 ms, while the
        // save is under way. The request carried "Autumn Cup", so a successful reply may mark just
        // that text as saved; "Autumn Cup 2" has to remain unsaved.
        if (edit == "name, typed while saving") {
            TestBackend::Reply slow = rawReply(200, R"({"success":"true"})");
            slow.headDelayMs = 200;
            backend->setReply("save_event", slow);
            QTimer::singleShot(50, page.get(), [this] { loaded().nameText->setText("Autumn Cup 2"); });
        }
        // The comma in the prefix picks the rows that save. "name" and "name back" do not match it
        // and are compared with the loaded values.
        if (edit.startsWith("name, "))
            awaitTask(page->saveEventDetails());
        QCOMPARE(page->hasUnsavedEdits(), unsaved);
    }

    // The screen starts a load each time it draws the initial state, and a
    // reload draws it: still one request, and one loaded state, so the form
    // is not made twice.
    void oneLoadAtATime() {
        load();
        page->reloadPage("42"); // the initial state, and a load
        page->fetchData("42");  // what the screen's redraw starts
        QTRY_VERIFY(page->is<GeneralPageLoadedState>());
        // A second request or a second loaded state would come late, after the first load has
        // finished. This pause gives it time to show up before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(backend->requests("get_event_full").size(), 1);
        QCOMPARE(published, QStringList({"initial", "loaded"}));
        // Once that load is over, the next reload loads again.
        page->reloadPage("42");
        // The requests were not cleared in between, so 2 is the earlier load plus this one. It
        // shows that the guard against a second load is lifted when the first is over.
        QTRY_COMPARE(backend->requests("get_event_full").size(), 2);
        QTRY_VERIFY(page->is<GeneralPageLoadedState>());
    }

    void cancelledFileChoice() {
        load();
        // A copy of the whole state, not a reference, so it still holds the old values when the
        // holder has passed through loading and back.
        const auto before = loaded();
        // An empty path stands for a closed file dialog. It ends in a message to the user and no
        // request, with the form and its values as before.
        const std::function<QString()> cancel = [] { return QString(); };
        QCOMPARE(awaitTask(page->pickFiles(cancel)), std::optional<QString>("No file was selected."));
        QCOMPARE(published, QStringList({"loading", "loaded"}));
        QCOMPARE(loaded(), before);
        QVERIFY(backend->requests("upload_event_image").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGeneralPageCubit)
#include "test_general_page_cubit.moc"
