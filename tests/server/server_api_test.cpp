// Every backend operation over HTTPS: the fields in, the shape of the reply
// the application reads, and the stored effect.
#include "seed.h"
#include "server_fixture.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QTest>

namespace {

// Every key of obj that the application reads as text must be a JSON string.
bool allStrings(const QJsonObject& obj, const QStringList& keys) {
    // Stops at the first key that fails. value() gives an undefined value for a missing key, so a
    // missing key fails just like a number or null, while an empty string passes.
    for (const auto& k : keys)
        if (!obj.value(k).isString()) {
            // QVERIFY in the caller would report just a false result, so the key and its value are
            // logged here.
            qWarning() << "not a string:" << k << obj.value(k);
            return false;
        }
    return true;
}

} // namespace

class ServerApiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> f;
    // Set again by init() for each test; the helpers below act in its name.
    Account owner;

    // Returns the new gym's id, or an empty string when the reply has none. The location is sent
    // with a space after the comma on purpose: gyms() expects it back without one.
    QString addGym(const QString& name = "Crux") {
        Reply r = f->postAs(
            owner, "add_new_gym",
            {{"name", name}, {"address", "Main 1"}, {"city", "Cluj"}, {"country", "RO"}, {"location", "46.77, 23.59"}});
        return r.json["data"].toObject()["gym_id"].toString();
    }
    // The server sends event_id as a number while requests carry text, so 7 becomes "7" here. A
    // reply without the number gives "0".
    QString addEvent(const QString& gym) {
        Reply r = f->postAs(owner, "create_new_event", {{"gym_id", gym}});
        return QString::number(r.json["data"].toObject()["event_id"].toInteger());
    }
    // For the operations that need no more than an event: add_category, add_route and
    // add_milestone. It returns the new record as the server describes it, so a test can check its
    // shape as well as take its id.
    QJsonObject added(const QString& op, const QString& event) {
        return f->postAs(owner, op, {{"event_id", event}}).json["data"].toObject();
    }
    // The statement must be an INSERT without a RETURNING clause of its own, as one is appended to
    // read the new row's id.
    QString insert(const QString& sql, const QList<QVariant>& args) { return f->scalar(sql + " RETURNING id", args); }

private slots:
    // Qt Test calls this before every test function and also before every data row, so the seven
    // rows of builtInPictures() start seven servers.
    void init() {
        f = std::make_unique<ServerFixture>();
        owner = f->account("owner@example.com");
    }
    // Called after a failed test as well, so the server is gone before the next one starts.
    void cleanup() { f.reset(); }

    void signInAndTokenCheck() {
        // A wrong password is an ordinary answer: status 200 with success as the text "false" and
        // a message to show, not a 401.
        Reply bad = f->post("email_login", {{"email", owner.email}, {"password", "wrong password"}});
        QCOMPARE(bad.status, 200);
        QCOMPARE(bad.text("success"), "false");
        QVERIFY(!bad.text("msg").isEmpty());
        // data must be present and null. A missing key would be undefined, for which isNull() is
        // false.
        QVERIFY(bad.json["data"].isNull());

        // The address is matched without regard to case, and the reply gives it as it is stored,
        // not as it was typed.
        Reply good = f->post("email_login", {{"email", "OWNER@example.com"}, {"password", owner.password}});
        QCOMPARE(good.status, 200);
        QVERIFY(good.contentType.startsWith("application/json"));
        const QJsonObject data = good.json["data"].toObject();
        QVERIFY(allStrings(data, {"auth_token", "user_id", "user_name", "email"}));
        QVERIFY(data["auth_token"].toString().size() >= 32);
        QCOMPARE(data["user_id"].toString(), owner.userId);
        QCOMPARE(data["email"].toString(), owner.email);

        // Tokens are kept only as hashes, passwords only as salted scrypt hashes.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM auth_tokens WHERE token_hash = ?", {owner.token}), "0");
        QVERIFY(f->scalar("SELECT password_hash FROM users WHERE id = ?", {owner.userId.toLongLong()})
                    .startsWith("scrypt$"));

        QCOMPARE(f->post("check_user_auth_token", {{"user_id", owner.userId}, {"token", owner.token}}).text("success"),
                 "true");
        // The real token with one character added must fail, so a comparison by prefix would not
        // pass. The call after it pairs the real token with another user id, which must fail as
        // well.
        QCOMPARE(
            f->post("check_user_auth_token", {{"user_id", owner.userId}, {"token", owner.token + "0"}}).text("success"),
            "false");
        QCOMPARE(f->post("check_user_auth_token", {{"user_id", "999"}, {"token", owner.token}}).text("success"),
                 "false");
    }

    // Ten failed sign-ins for an e-mail within the window refuse the next
    // ones with 429, the right password too, whatever the e-mail's case; a
    // success before that clears the count; other e-mails are not touched.
    void failedSignInsAreThrottled() {
        const Account other = f->account("other@example.com");
        auto signIn = [&](const QString& email, const QString& password) {
            return f->post("email_login", {{"email", email}, {"password", password}});
        };
        // Nine failures stay one below the limit, so the right password is still let in.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(signIn(owner.email, "wrong password").text("success"), "false");
        QCOMPARE(signIn(owner.email, owner.password).text("success"), "true"); // clears the nine
        // Were the nine not cleared, the first of these failures would be the tenth and the second
        // would already get 429, which the status check in the loop would catch.
        for (int i = 0; i < 10; ++i) {
            // Upper and lower case alternate, five times each. If the spellings were counted
            // apart, neither would reach ten and the sign-in after the loop would succeed.
            const Reply wrong = signIn(i % 2 ? owner.email.toUpper() : owner.email, "wrong password");
            // The tenth failure itself is still answered with 200; the limit takes effect on the
            // attempt after it.
            QCOMPARE(wrong.status, 200);
            QCOMPARE(wrong.text("success"), "false");
        }
        // The right password is used here, so that the refusal can come only from the count and
        // not from the credentials.
        const Reply refused = signIn(owner.email, owner.password);
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.text("success"), "false");
        QVERIFY(!refused.text("msg").isEmpty());
        QCOMPARE(signIn(other.email, other.password).text("success"), "true");
        // Refused attempts do not add to the count: the window still ends ten
        // failures after the first, which the throttle's own test covers.
    }

    void changePassword() {
        // A second session of the same user: a copy of owner in which just the token differs. It
        // has to be opened before the change, while the old password still works.
        const Account other = [&] {
            Reply r = f->post("email_login", {{"email", owner.email}, {"password", owner.password}});
            Account a = owner;
            a.token = r.json["data"].toObject()["auth_token"].toString();
            return a;
        }();
        // A wrong old password is refused even though the token is good. The change that follows
        // succeeds with owner.password, which shows that this attempt left the password as it was.
        Reply wrong = f->post("change_password", {{"user_id", owner.userId},
                                                  {"token", owner.token},
                                                  {"old_password", "nope"},
                                                  {"new_password", "a new password"}});
        QCOMPARE(wrong.text("success"), "false");
        QVERIFY(!wrong.text("msg").isEmpty());

        Reply done = f->post("change_password", {{"user_id", owner.userId},
                                                 {"token", owner.token},
                                                 {"old_password", owner.password},
                                                 {"new_password", "a new password"}});
        QCOMPARE(done.text("success"), "true");
        // Both directions are checked: the old password stops working and the new one starts to.
        QCOMPARE(f->post("email_login", {{"email", owner.email}, {"password", owner.password}}).text("success"),
                 "false");
        QCOMPARE(f->post("email_login", {{"email", owner.email}, {"password", "a new password"}}).text("success"),
                 "true");
        // The session that changed it stays; the other one ends.
        QCOMPARE(f->postAs(owner, "my_gyms").status, 200);
        QCOMPARE(f->postAs(other, "my_gyms").status, 401);
    }

    void gyms() {
        QCOMPARE(f->postAs(owner, "my_gyms").json["data"].toArray().size(), 0);
        // An account without gyms asks for the events of gym "".
        Reply none = f->postAs(owner, "gym_events", {{"gym_id", ""}});
        QCOMPARE(none.status, 200);
        QVERIFY(none.json["data"].isArray());

        const QString gym = addGym();
        QVERIFY(!gym.isEmpty());
        Reply list = f->postAs(owner, "my_gyms");
        QCOMPARE(list.json["data"].toArray().size(), 1);
        const QJsonObject g = list.json["data"].toArray()[0].toObject();
        // The reply spells the key "adress", while the requests send "address". The two spellings
        // are part of the interface, so correcting one side alone breaks the reading of gyms.
        QVERIFY(allStrings(g, {"id", "name", "adress", "city", "country", "location"}));
        QCOMPARE(g["id"].toString(), gym);
        QCOMPARE(g["adress"].toString(), "Main 1");
        // Sent as "46.77, 23.59": the server gives the pair back without the space.
        QCOMPARE(g["location"].toString(), "46.77,23.59");

        // All fields are changed at once, and the negative latitude shows that the sign survives
        // being stored and written out again.
        Reply saved = f->postAs(owner, "save_gym",
                                {{"gym_id", gym},
                                 {"name", "Crux Hall"},
                                 {"address", "Side 2"},
                                 {"city", "Iasi"},
                                 {"country", "Romania"},
                                 {"location", "-33.5,151.25"}});
        QCOMPARE(saved.text("success"), "true");
        const QJsonObject one = f->postAs(owner, "get_gym", {{"gym_id", gym}}).json["data"].toObject();
        QCOMPARE(one["name"].toString(), "Crux Hall");
        QCOMPARE(one["city"].toString(), "Iasi");
        QCOMPARE(one["location"].toString(), "-33.5,151.25");

        // Deleting works because this gym has no events; results() shows the refusal for a gym
        // whose event has participants.
        QCOMPARE(f->postAs(owner, "delete_gym", {{"gym_id", gym}}).text("success"), "true");
        QCOMPARE(f->postAs(owner, "my_gyms").json["data"].toArray().size(), 0);
    }

    void eventsOfAGym() {
        const QString gym = addGym();
        Reply created = f->postAs(owner, "create_new_event", {{"gym_id", gym}});
        const QJsonValue id = created.json["data"].toObject()["event_id"];
        // toInteger() gives 0 for a number with a fraction, so 3.5 fails the comparison while 3
        // passes. A number sent as text fails isDouble().
        QVERIFY2(id.isDouble() && id.toDouble() == double(id.toInteger()), "event_id must be a whole JSON number");
        const QString event = QString::number(id.toInteger());

        const QJsonArray events = f->postAs(owner, "gym_events", {{"gym_id", gym}}).json["data"].toArray();
        QCOMPARE(events.size(), 1);
        const QJsonObject e = events[0].toObject();
        // The list calls the title "event_name", whereas the summary and the full record below
        // call it "name".
        QVERIFY(
            allStrings(e, {"id", "event_name", "start_date", "end_date", "url", "scoring_type", "published", "badge"}));
        QCOMPARE(e["id"].toString(), event);
        // A new event starts unpublished, and the flag is text, not a JSON boolean or number.
        QCOMPARE(e["published"].toString(), "0");
        // The list gives the badge as a complete address under the server's base, while save_event
        // further down takes the bare file name. The next line proves that the address leads to a
        // picture.
        QCOMPARE(e["badge"].toString(), f->baseUrl() + "/app/uploads/events/default_badge.png");
        QCOMPARE(f->get("/app/uploads/events/default_badge.png").status, 200);

        Reply summary = f->postAs(owner, "get_event_summary", {{"event_id", event}});
        const QJsonObject s = summary.json["data"].toObject();
        QVERIFY(allStrings(s, {"name", "start_date", "end_date", "requires_checkin", "published", "scoring_type",
                               "scoring_type_name"}));
        QVERIFY(s["categories"].isArray() && s["routes"].isArray());
        // The format must match in full, so a date with seconds would be invalid here: the server
        // sends times to the minute.
        QCOMPARE(QDateTime::fromString(s["start_date"].toString(), "yyyy-MM-dd HH:mm").isValid(), true);

        // Settings: the full record, the scoring types and a save.
        const QJsonObject full = f->postAs(owner, "get_event_full", {{"event_id", event}}).json["data"].toObject();
        QVERIFY(allStrings(full, {"name", "start_date", "end_date", "url", "scoring_type", "description",
                                  "terms_and_conditions", "badge", "requires_checkin", "gym_id", "address", "city",
                                  "country", "location"}));
        const QJsonArray types = f->postAs(owner, "get_scoring_types").json["data"].toArray();
        QVERIFY(!types.isEmpty());
        QVERIFY(allStrings(types[0].toObject(), {"id", "str_id", "name", "description"}));

        // The start is sent with seconds and the end without, and both must be accepted and read
        // back to the minute. The scoring type is named by its str_id, not by its id. This is an
        // ordered list, and a later step replaces an entry by its position.
        Fields save = {{"id", event},
                       {"name", "Spring Cup"},
                       {"gym_id", gym},
                       {"gym", "Spring Cup"},
                       {"address", ""},
                       {"city", ""},
                       {"country", ""},
                       {"location", ""},
                       {"start_date", "2030-04-01 09:00:00"},
                       {"end_date", "2030-04-01 18:30"},
                       {"url", "https://example.com/cup"},
                       {"description", "Line one\nline two"},
                       {"terms_and_conditions", "Be nice."},
                       {"badge", "default_badge.png"},
                       {"scoring_type", types[0].toObject()["str_id"].toString()},
                       {"requires_checkin", "1"}};
        Reply saved = f->postAs(owner, "save_event", save);
        QCOMPARE(saved.text("success"), "true");
        const QJsonObject after = f->postAs(owner, "get_event_full", {{"event_id", event}}).json["data"].toObject();
        QCOMPARE(after["name"].toString(), "Spring Cup");
        QCOMPARE(after["start_date"].toString(), "2030-04-01 09:00");
        QCOMPARE(after["end_date"].toString(), "2030-04-01 18:30");
        QCOMPARE(after["description"].toString(), "Line one\nline two");
        QCOMPARE(after["requires_checkin"].toString(), "1");

        // Entry 9 is end_date, counting id as 0, so a field inserted before it would shift the
        // index. The new end, 31 March, lies before the start on 1 April. The save must fail and
        // leave the earlier end in place.
        save[9] = {"end_date", "2030-03-31 18:30"};
        QCOMPARE(f->postAs(owner, "save_event", save).text("success"), "false");
        QCOMPARE(
            f->postAs(owner, "get_event_full", {{"event_id", event}}).json["data"].toObject()["end_date"].toString(),
            "2030-04-01 18:30");

        // Publish, recalculate, delete.
        QCOMPARE(f->postAs(owner, "publish_event", {{"id", event}, {"published_status", "1"}}).text("success"), "true");
        QCOMPARE(f->postAs(owner, "get_event_summary", {{"event_id", event}})
                     .json["data"]
                     .toObject()["published"]
                     .toString(),
                 "1");
        // The switch must work in both directions, and each time the summary is read again to see
        // the stored value.
        QCOMPARE(f->postAs(owner, "publish_event", {{"id", event}, {"published_status", "0"}}).text("success"), "true");
        QCOMPARE(f->postAs(owner, "get_event_summary", {{"event_id", event}})
                     .json["data"]
                     .toObject()["published"]
                     .toString(),
                 "0");
        // Recalculating must succeed even for an event that has no routes or participants yet.
        QCOMPARE(f->postAs(owner, "recalculate_event", {{"event_id", event}}).text("success"), "true");
        // Possible because nobody is registered; in results() an event with participants refuses
        // to go.
        QCOMPARE(f->postAs(owner, "delete_event", {{"id", event}}).text("success"), "true");
        QCOMPARE(f->postAs(owner, "gym_events", {{"gym_id", gym}}).json["data"].toArray().size(), 0);
    }

    void routesCategoriesAndMilestones() {
        const QString event = addEvent(addGym());
        const QJsonObject youth = added("add_category", event);
        const QJsonObject adults = added("add_category", event);
        QVERIFY(allStrings(youth, {"id", "event_id", "name", "description", "fee", "seats"}));
        // Here event_id is text, although create_new_event returns the same id as a number.
        QCOMPARE(youth["event_id"].toString(), event);

        // The form names "id" twice, as the application sends it.
        Reply cat = f->postAs(owner, "save_category",
                              {{"id", youth["id"].toString()},
                               {"name", "Youth"},
                               {"description", "Under 16"},
                               {"fee", "30"},
                               {"id", youth["id"].toString()},
                               {"seats", "25"},
                               {"event_id", event}});
        QCOMPARE(cat.text("success"), "true");
        const QJsonArray cats = f->postAs(owner, "get_categories", {{"event_id", event}}).json["data"].toArray();
        QCOMPARE(cats.size(), 2);
        // The category made first stays first in the list after being renamed.
        QCOMPARE(cats[0].toObject()["name"].toString(), "Youth");
        QCOMPARE(cats[0].toObject()["seats"].toString(), "25");

        const QJsonArray colors = f->postAs(owner, "get_colors").json["data"].toArray();
        QVERIFY(colors.size() >= 6);
        QVERIFY(allStrings(colors[0].toObject(), {"name", "rgb", "hex", "color_order"}));

        const QJsonObject route = added("add_route", event);
        QVERIFY(allStrings(route, {"id", "event_id", "name", "color_name", "points", "points_when_flashed"}));
        // Even a route that has no categories yet must carry the key with an array, since
        // isArray() is false for a missing key.
        QVERIFY(route["categories"].isArray());
        const QString routeId = route["id"].toString();
        // The colour goes in as "blue" and must come back as "Blue". The categories are one text
        // of ids joined by commas, with adults first although youth was created first, so a reply
        // sorted by age would be noticed.
        Fields save = {{"id", routeId},
                       {"event_id", event},
                       {"name", "Slab"},
                       {"difficulty", ""},
                       {"color_name", "blue"},
                       {"v_scale", ""},
                       {"font_scale", ""},
                       {"points", "300"},
                       {"points_when_flashed", "360"},
                       {"picture", ""},
                       {"categories", adults["id"].toString() + "," + youth["id"].toString()}};
        QCOMPARE(f->postAs(owner, "save_route", save).text("success"), "true");
        const QJsonObject r =
            f->postAs(owner, "get_routes", {{"event_id", event}}).json["data"].toArray()[0].toObject();
        QCOMPARE(r["name"].toString(), "Slab");
        QCOMPARE(r["color_name"].toString(), "Blue");
        QCOMPARE(r["points"].toString(), "300");
        QCOMPARE(r["points_when_flashed"].toString(), "360");
        const QJsonArray rc = r["categories"].toArray();
        QCOMPARE(rc.size(), 2);
        QCOMPARE(rc[0].toObject()["id"].toString(), adults["id"].toString()); // the order sent
        // The name comes from the category's own record, so it shows the renaming done above, not
        // the default it was created with.
        QCOMPARE(rc[1].toObject()["name"].toString(), "Youth");

        // The reply holds the routes of that colour with their new values: points_top ends up in
        // points and points_flash in points_when_flashed. The event has one blue route, hence one
        // entry.
        const QJsonArray batch =
            f->postAs(owner, "update_route_points_for_color",
                      {{"event_id", event}, {"color", "Blue"}, {"points_top", "350"}, {"points_flash", "400"}})
                .json["data"]
                .toArray();
        QCOMPARE(batch.size(), 1);
        QCOMPARE(batch[0].toObject()["points"].toString(), "350");
        QCOMPARE(batch[0].toObject()["points_when_flashed"].toString(), "400");

        // A category in use by a route stays.
        QCOMPARE(f->postAs(owner, "delete_category", {{"id", youth["id"].toString()}}).text("success"), "false");
        // The order matters: youth cannot go while the route lists it, and the route can go
        // because nobody has logged it. Once it is deleted, the same category deletion succeeds.
        QCOMPARE(f->postAs(owner, "delete_route", {{"id", routeId}}).text("success"), "true");
        QCOMPARE(f->postAs(owner, "delete_category", {{"id", youth["id"].toString()}}).text("success"), "true");

        // Milestones.
        const QJsonArray kinds = f->postAs(owner, "get_milestone_types").json["data"].toArray();
        QCOMPARE(kinds.size(), 3);
        QVERIFY(allStrings(kinds[0].toObject(), {"id", "str_id", "name"}));
        const QJsonObject m = added("add_milestone", event);
        QVERIFY(allStrings(m, {"id", "event_id", "name"}));
        // Replaces the defaults the milestone was created with; the list is then read to see all
        // three values stored.
        Reply ms = f->postAs(owner, "save_milestone",
                             {{"milestone_id", m["id"].toString()},
                              {"milestone_type_id", "2"},
                              {"name", "Ten tops"},
                              {"parameter", "10"}});
        QCOMPARE(ms.text("success"), "true");
        const QJsonObject got =
            f->postAs(owner, "get_milestones", {{"event_id", event}}).json["data"].toArray()[0].toObject();
        QCOMPARE(got["milestone_type_id"].toString(), "2");
        QCOMPARE(got["name"].toString(), "Ten tops");
        QCOMPARE(got["parameter"].toString(), "10");
        // The same milestone took 10 a moment ago, and results() saves 300 for type 1, so 150 is
        // refused because of a limit that depends on the type.
        QCOMPARE(f->postAs(owner, "save_milestone",
                           {{"milestone_id", m["id"].toString()},
                            {"milestone_type_id", "2"},
                            {"name", "Too many"},
                            {"parameter", "150"}})
                     .text("success"),
                 "false");
        QCOMPARE(f->postAs(owner, "delete_milestone", {{"milestone_id", m["id"].toString()}}).text("success"), "true");
        QCOMPARE(f->postAs(owner, "get_milestones", {{"event_id", event}}).json["data"].toArray().size(), 0);
    }

    void duplicateLastEvent() {
        const QString gym = addGym();
        QCOMPARE(f->postAs(owner, "duplicate_last_event", {{"gym_id", gym}}).status, 400); // nothing to copy
        const QString event = addEvent(gym);
        const QString cat = added("add_category", event)["id"].toString();
        const QString route = added("add_route", event)["id"].toString();
        // The route is linked to the category so that the copy has a link that must be moved over
        // to the copied category.
        f->postAs(owner, "save_route",
                  {{"id", route},
                   {"event_id", event},
                   {"name", "Arete"},
                   {"difficulty", ""},
                   {"color_name", "Red"},
                   {"v_scale", ""},
                   {"font_scale", ""},
                   {"points", "400"},
                   {"points_when_flashed", "480"},
                   {"picture", ""},
                   {"categories", cat}});
        added("add_milestone", event);
        // The original is published on purpose: the "0" expected of the copy then shows that
        // duplicating resets the flag and does not just copy it.
        f->postAs(owner, "publish_event", {{"id", event}, {"published_status", "1"}});

        Reply dup = f->postAs(owner, "duplicate_last_event", {{"gym_id", gym}});
        const QJsonObject data = dup.json["data"].toObject();
        // As with create_new_event, the id is a JSON number while the name is text.
        QVERIFY(data["event_id"].isDouble());
        QVERIFY(data["name"].isString());
        const QString copy = QString::number(data["event_id"].toInteger());
        QVERIFY(copy != event);

        const QJsonArray cats = f->postAs(owner, "get_categories", {{"event_id", copy}}).json["data"].toArray();
        const QJsonArray routes = f->postAs(owner, "get_routes", {{"event_id", copy}}).json["data"].toArray();
        QCOMPARE(cats.size(), 1);
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes[0].toObject()["name"].toString(), "Arete");
        // The copied route points at the copied category, not the original.
        QCOMPARE(routes[0].toObject()["categories"].toArray()[0].toObject()["id"].toString(),
                 cats[0].toObject()["id"].toString());
        // The milestone still has the values it was created with, so only its presence in the copy
        // is checked.
        QCOMPARE(f->postAs(owner, "get_milestones", {{"event_id", copy}}).json["data"].toArray().size(), 1);
        QCOMPARE(
            f->postAs(owner, "get_event_summary", {{"event_id", copy}}).json["data"].toObject()["published"].toString(),
            "0");
    }

    void pictures() {
        // The PNG signature followed by 200 filler bytes. This is no complete picture, so the
        // upload has to be accepted without being decoded.
        QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(200, 'x');
        Reply up = f->postAs(owner, "upload_event_image", {}, {{"eventImage", "my badge.png", png}});
        QCOMPARE(up.status, 200);
        // Here success is a real JSON true, not the text "true" that the other operations send.
        // The check compares with the boolean to hold that difference.
        QCOMPARE(up.json["success"], QJsonValue(true));
        const QString name = up.json["data"].toArray()[0].toString();
        // The server picks the stored name itself and keeps the extension; the name sent by the
        // client, which has a space in it, is not used.
        QVERIFY(name.endsWith(".png") && name != "my badge.png");
        Reply back = f->get("/app/uploads/events/" + name);
        QCOMPARE(back.status, 200);
        // The stored bytes must come back unchanged, so the picture may not be encoded again on
        // the way.
        QCOMPARE(back.raw, png);
        QCOMPARE(back.contentType, "image/png");

        const QJsonArray badges = f->postAs(owner, "get_gym_event_badges").json["data"].toArray();
        // The list holds bare file names, both uploaded ones and the built-in default.
        QVERIFY(badges.contains(name));
        QVERIFY(badges.contains("default_badge.png"));
        // The names that participant_details gives for a points milestone, reached and not yet
        // reached, as results() expects them.
        QCOMPARE(f->get("/app/uploads/milestones/points.png").status, 200);
        QCOMPARE(f->get("/app/uploads/milestones/points_disabled.png").status, 200);
    }

    // The pictures the server draws itself must decode as PNG with their
    // size and pixels; the pixel digests hold them fixed, row by row in RGBA.
    void builtInPictures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<QRgb>("disc"); // the centre pixel
        QTest::addColumn<QString>("pixelsSha256");
        // The digest covers all pixels, so a deliberate change to a drawing, however small, needs
        // a new value in its row. The PNG bytes themselves are not compared, so a different
        // compression does not matter.
        QTest::newRow("default badge") << "events/default_badge.png" << 256 << qRgba(0xe7, 0xb4, 0x01, 255)
                                       << "aff440ff580a2b793d31fba0f0bba3c9160ddb43f86563abd39ac49c07af1ed4";
        QTest::newRow("points") << "milestones/points.png" << 96 << qRgba(0xe7, 0xb4, 0x01, 255)
                                << "624ca16d468c5a052679b517de95f3d1491d9b406cfba49460fcb6728aa7d6db";
        // The disabled variants are grey, with equal red, green and blue, and partly transparent
        // with an alpha of 170. The test expects the same alpha in the ring.
        QTest::newRow("points disabled") << "milestones/points_disabled.png" << 96 << qRgba(0xc1, 0xc1, 0xc1, 170)
                                         << "3ef078ff0ee33be48e6ee1f766fc294fbfd8117cd67b5fee36868ffe3d10bacd";
        QTest::newRow("tops") << "milestones/tops.png" << 96 << qRgba(0x2e, 0xa0, 0x43, 255)
                              << "140689cadd6ae70c832785d1a4721a1e8eabe0a166dda0e1753ad0715375e017";
        QTest::newRow("tops disabled") << "milestones/tops_disabled.png" << 96 << qRgba(0xb2, 0xb2, 0xb2, 170)
                                       << "29ad8e65651d1b6369801699017d4730cfedea89596abf4d4241399a8a4f43ac";
        QTest::newRow("flashes") << "milestones/flashes.png" << 96 << qRgba(0x1e, 0x64, 0xdc, 255)
                                 << "7b14663aabee77f78b2424ed52446894993914f20c4ae6d4817b1dc2d16544cc";
        QTest::newRow("flashes disabled") << "milestones/flashes_disabled.png" << 96 << qRgba(0xad, 0xad, 0xad, 170)
                                          << "2bcc0cc3559f26289bdd45e16c3f9a808721f2dd8cb6ec85ef2bb105d885b584";
    }
    // First come single pixels, whose failure says what is wrong with the picture, then the
    // digest, which tells only that something differs.
    void builtInPictures() {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(QRgb, disc);
        QFETCH(QString, pixelsSha256);
        const Reply r = f->get("/app/uploads/" + path);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, "image/png");
        QImage image;
        QVERIFY(image.loadFromData(r.raw, "PNG"));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());

        QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 0)); // transparent ground
        // The centre is at 128 for the 256 pixel badge and at 48 for the 96 pixel pictures.
        QCOMPARE(image.pixel(size / 2, size / 2), disc);
        // The white ring, with the disc's opacity.
        QCOMPARE(image.pixel(size / 2, size / 2 - qRound(size * 0.44)), qRgba(250, 250, 250, qAlpha(disc)));

        // The decoder may choose another pixel layout. Converting to bytes in the fixed order red,
        // green, blue, alpha makes the digest the same on every machine.
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        QCryptographicHash pixels(QCryptographicHash::Sha256);
        // Rows are added one at a time, each with width * 4 bytes, which is 384 for a picture 96
        // pixels wide. Any padding at the end of a scan line would thus stay out of the digest.
        for (int y = 0; y < rgba.height(); ++y)
            pixels.addData(QByteArrayView(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4));
        QCOMPARE(QString::fromLatin1(pixels.result().toHex()), pixelsSha256);
    }

    // Standings, milestones and the participant actions over a small event:
    // four participants in one category, one in another, one disqualified.
    void results() {
        const QString gym = addGym();
        const QString event = addEvent(gym);
        const QString open = added("add_category", event)["id"].toString();
        const QString youth = added("add_category", event)["id"].toString();
        QStringList routes;
        for (int i = 0; i < 3; ++i) {
            const QString id = added("add_route", event)["id"].toString();
            f->postAs(owner, "save_route",
                      {{"id", id},
                       {"event_id", event},
                       {"name", "R" + QString::number(i)},
                       {"difficulty", ""},
                       {"color_name", "Yellow"},
                       {"v_scale", ""},
                       {"font_scale", ""},
                       {"points", QString::number(100 * (i + 1))},
                       {"points_when_flashed", QString::number(150 * (i + 1))},
                       {"picture", ""},
                       {"categories", ""}});
            routes << id;
        }
        const QString pointsMs = added("add_milestone", event)["id"].toString();
        f->postAs(owner, "save_milestone",
                  {{"milestone_id", pointsMs}, {"milestone_type_id", "1"}, {"name", "300"}, {"parameter", "300"}});

        auto participant = [&](const QString& name, const QString& category, bool dq = false) {
            const QString p = insert("INSERT INTO participants (name, email, phone) VALUES (?, ?, '')",
                                     {name, name.toLower() + "@example.com"});
            f->scalar("INSERT INTO registrations (event_id, participant_id, category_id, disqualified) "
                      "VALUES (?, ?, ?, ?)",
                      {event.toLongLong(), p.toLongLong(), category.toLongLong(), dq ? 1 : 0});
            return p;
        };
        auto ascent = [&](const QString& p, int route, const char* status, const char* at) {
            f->scalar("INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, ?, ?)",
                      {p.toLongLong(), routes[route].toLongLong(), QString(status), QString(at)});
        };
        const QString ann = participant("Ann", open), bob = participant("Bob", open), cid = participant("Cid", open);
        const QString dan = participant("Dan", open, true), eve = participant("Eve", youth);
        ascent(ann, 0, "flashed", "2030-01-01 10:00:00");   // 150
        ascent(ann, 1, "completed", "2030-01-01 10:10:00"); // 200 -> 350, passes 300 here
        ascent(bob, 2, "completed", "2030-01-01 10:05:00"); // 300
        ascent(bob, 0, "completed", "2030-01-01 10:20:00"); // 100 -> 400
        ascent(cid, 0, "flashed", "2030-01-01 10:30:00");   // 150
        ascent(cid, 1, "completed", "2030-01-01 10:31:00"); // 200 -> 350 (tie with Ann)
        ascent(dan, 2, "flashed", "2030-01-01 09:00:00");   // 450 but disqualified
        ascent(eve, 2, "completed", "2030-01-01 11:00:00");

        const QJsonArray standings =
            f->postAs(owner, "standings", {{"event_id", event}, {"category_id", open}}).json["data"].toArray();
        // Dan, disqualified with the most points, closes the list unranked.
        const auto standingsOf = [&](const QString& category) {
            QStringList got;
            const QJsonArray rows =
                f->postAs(owner, "standings", {{"event_id", event}, {"category_id", category}}).json["data"].toArray();
            for (const auto& v : rows) {
                const QJsonObject o = v.toObject();
                got << o["ranking"].toString() + ":" + o["participant_name"].toString() + ":" +
                           o["total_points_verbose"].toString() +
                           (o["disqualified"].toString() == "1" ? ":disqualified" : "");
            }
            return got;
        };
        QCOMPARE(standings.size(), 4);
        for (const auto& v : standings)
            QVERIFY(allStrings(v.toObject(), {"ranking", "user_id", "participant_name", "participant_email",
                                              "participant_phone", "total_points_verbose"}));
        const QStringList ranked = {"1:Bob:400 points", "2:Ann:350 points", "2:Cid:350 points"};
        QCOMPARE(standingsOf(open), ranked + QStringList{"DQ:Dan:450 points:disqualified"});

        // Undone, Dan is ranked again with the points he had; undoing twice is refused.
        Reply undone = f->postAs(owner, "reinstate_participant", {{"event_id", event}, {"participant_id", dan}});
        QCOMPARE(undone.text("success"), "true");
        QCOMPARE(standingsOf(open),
                 (QStringList{"1:Dan:450 points", "2:Bob:400 points", "3:Ann:350 points", "3:Cid:350 points"}));
        Reply again = f->postAs(owner, "reinstate_participant", {{"event_id", event}, {"participant_id", dan}});
        QCOMPARE(again.text("success"), "false");
        QCOMPARE(again.text("msg"), "The participant is not disqualified.");
        QCOMPARE(f->postAs(owner, "reinstate_participant", {{"event_id", event}, {"participant_id", eve + "0"}}).status,
                 403);
        QCOMPARE(
            f->postAs(owner, "disqualify_participant", {{"event_id", event}, {"participant_id", dan}}).text("success"),
            "true");
        QCOMPARE(standingsOf(open), ranked + QStringList{"DQ:Dan:450 points:disqualified"});

        const QJsonArray reached =
            f->postAs(owner, "milestone_standings", {{"event_id", event}, {"milestone_id", pointsMs}})
                .json["data"]
                .toArray();
        QStringList who;
        for (const auto& v : reached) {
            const QJsonObject o = v.toObject();
            QVERIFY(allStrings(o, {"ranking", "user_id", "participant_name", "participant_email", "participant_phone",
                                   "milestone_id", "timestamp"}));
            who << o["participant_name"].toString() + "@" + o["timestamp"].toString();
        }
        QCOMPARE(who, (QStringList{"Bob@2030-01-01 10:05", "Ann@2030-01-01 10:10", "Cid@2030-01-01 10:31",
                                   "Eve@2030-01-01 11:00"}));

        Reply details = f->postAs(owner, "participant_details", {{"event_id", event}, {"participant_id", ann}});
        const QJsonObject d = details.json["data"].toObject();
        QVERIFY(allStrings(d, {"category_id", "category_name"}));
        const QJsonObject board = d["scoreboard"].toObject();
        QCOMPARE(board["ranking"].toString(), "2");
        QCOMPARE(board["total_points"].toString(), "350");
        const QJsonArray lines = board["routes"].toArray();
        QCOMPARE(lines.size(), 3);
        const QJsonObject first = lines[0].toObject();
        QVERIFY(allStrings(first, {"id", "name", "color", "color_name", "status", "points_scored",
                                   "points_scored_verbose", "timestamp"}));
        QCOMPARE(first["status"].toString(), "flashed");
        QCOMPARE(first["points_scored"].toString(), "150");
        QCOMPARE(first["color"].toString(), "255,214,0");
        QCOMPARE(lines[2].toObject()["status"].toString(), "");
        const QJsonObject ms = d["milestones"].toArray()[0].toObject();
        QVERIFY(
            allStrings(ms, {"milestone_id", "milestone_name", "milestone_type_id", "parameter", "timestamp", "image"}));
        QCOMPARE(ms["image"].toString(), "points.png");
        QCOMPARE(ms["milestone_type_id"].toString(), "1"); // the rule kind the app names and counts by
        QCOMPARE(ms["timestamp"].toString(), "2030-01-01 10:10");

        // A route with ascents stays; rejecting Ann's ascent lowers her total and her milestone goes.
        QCOMPARE(f->postAs(owner, "delete_route", {{"id", routes[1]}}).text("success"), "false");
        QCOMPARE(f->postAs(owner, "reject_route", {{"participant_id", ann}, {"route_id", routes[1]}}).text("success"),
                 "true");
        QCOMPARE(f->postAs(owner, "reject_route", {{"participant_id", ann}, {"route_id", routes[1]}}).text("success"),
                 "false");
        const QJsonObject after =
            f->postAs(owner, "participant_details", {{"event_id", event}, {"participant_id", ann}})
                .json["data"]
                .toObject();
        QCOMPARE(after["scoreboard"].toObject()["total_points"].toString(), "150");
        QCOMPARE(after["milestones"].toArray()[0].toObject()["image"].toString(), "points_disabled.png");

        // Moving Bob to youth keeps his ascents.
        QCOMPARE(f->postAs(owner, "update_participant_category",
                           {{"category_id", youth}, {"participant_user_id", bob}, {"event_id", event}})
                     .text("success"),
                 "true");
        const QJsonArray youthStandings =
            f->postAs(owner, "standings", {{"event_id", event}, {"category_id", youth}}).json["data"].toArray();
        QCOMPARE(youthStandings[0].toObject()["participant_name"].toString(), "Bob");
        QCOMPARE(youthStandings[0].toObject()["total_points_verbose"].toString(), "400 points");

        QCOMPARE(
            f->postAs(owner, "disqualify_participant", {{"event_id", event}, {"participant_id", cid}}).text("success"),
            "true");
        QCOMPARE(standingsOf(open),
                 (QStringList{"1:Ann:150 points", "DQ:Dan:450 points:disqualified", "DQ:Cid:350 points:disqualified"}));

        // Categories with participants and events with participants stay.
        QCOMPARE(f->postAs(owner, "delete_category", {{"id", youth}}).text("success"), "false");
        QCOMPARE(f->postAs(owner, "delete_event", {{"id", event}}).text("success"), "false");
        QCOMPARE(f->postAs(owner, "delete_gym", {{"gym_id", gym}}).text("success"), "false");
        const QJsonObject summary =
            f->postAs(owner, "get_event_summary", {{"event_id", event}}).json["data"].toObject();
        QCOMPARE(summary["categories"].toArray()[0].toObject()["participant_count"].toString(), "3");
        QCOMPARE(summary["routes"].toArray()[0].toObject()["route_count"].toString(), "3");
    }

    // The demo data as the standings show it: women in "Women", men in
    // "Men", girls and boys in "Youth".
    void demoCategoriesHoldTheirClimbers() {
        // Fifteen first names on each side and none on both, so a name alone tells which category
        // its bearer belongs in.
        const QStringList womensNames{"Ana", "Ioana", "Elena", "Maria", "Sofia", "Irina", "Clara", "Bianca",
                                      "Eva", "Lena",  "Nora",  "Alina", "Daria", "Oana",  "Raluca"};
        const QStringList mensNames{"Mihai", "Andrei", "Radu",   "Vlad", "Tudor", "Paul",  "Dan", "Luca",
                                    "Matei", "Victor", "Sergiu", "Ilie", "Emil",  "Petru", "Toma"};
        const QString password = "Crimp-Jug-Sloper-4";
        // Seeds the database behind the running server directly, then reads the result over the
        // network as the application would.
        topout::server::seedDemo(f->api(), password.toStdString());
        const QString email = topout::server::kDemoEmail;
        // The seeding creates this account, not the fixture, so its user id and token have to be
        // fetched with a normal sign-in using the password just given.
        const QJsonObject signedIn =
            f->post("email_login", {{"email", email}, {"password", password}}).json["data"].toObject();
        const Account demo{email, password, signedIn["user_id"].toString(), signedIn["auth_token"].toString()};
        const QString event = f->scalar("SELECT id FROM events WHERE name = 'Spring Bouldering Cup'");
        QVERIFY(!event.isEmpty());

        QMap<QString, QStringList> firstNames; // by category
        for (const auto category : f->postAs(demo, "get_categories", {{"event_id", event}}).json["data"].toArray()) {
            const QString id = category.toObject()["id"].toString();
            const QJsonArray standings =
                f->postAs(demo, "standings", {{"event_id", event}, {"category_id", id}}).json["data"].toArray();
            // operator[] creates the entry even if the standings turn out empty, so a category
            // without climbers would still appear among the keys checked below.
            QStringList& names = firstNames[category.toObject()["name"].toString()];
            for (const auto row : standings)
                names << row.toObject()["participant_name"].toString().section(' ', 0, 0);
        }
        // QMap keeps its keys sorted, so the alphabetical list compares equal whatever order the
        // server sends the categories in.
        QCOMPARE(firstNames.keys(), (QStringList{"Men", "Women", "Youth"}));
        // Twenty climbers share fifteen possible first names, so some names must occur twice. That
        // is why the names are collected in a list and not in a set.
        QCOMPARE(firstNames["Women"].size(), 20);
        QCOMPARE(firstNames["Men"].size(), 20);
        for (const QString& name : firstNames["Women"])
            QVERIFY2(womensNames.contains(name), qPrintable(name + " in Women"));
        for (const QString& name : firstNames["Men"])
            QVERIFY2(mensNames.contains(name), qPrintable(name + " in Men"));
        // The size of the youth category is left open; what counts is that each name is known and
        // that both groups are present.
        bool girls = false, boys = false;
        for (const QString& name : firstNames["Youth"]) {
            QVERIFY2(womensNames.contains(name) || mensNames.contains(name), qPrintable(name + " in Youth"));
            girls = girls || womensNames.contains(name);
            boys = boys || mensNames.contains(name);
        }
        QVERIFY(girls && boys);
    }
};

// The tests need no display: QImage decodes and converts without a GUI application object.
QTEST_GUILESS_MAIN(ServerApiTest)
#include "server_api_test.moc"
