// The protected store over the OS keychain. Run by ./scripts/test inside a
// private D-Bus session with an unlocked gnome-keyring; with
// --expect-no-store it checks the in-memory fallback instead.
#include "await_task.h"
#include "network/service/secure_storage_service.h"

#include <QtTest>

namespace {
bool expectNoStore = false;
QStringList warnings;
} // namespace

class TestKeychain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg)
                warnings.append(message);
        });
        if (!expectNoStore && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session: run through ./scripts/test");
    }

    void storesReadsAndRemovesValues() {
        auto storage = std::make_shared<KeychainSecureStorage>(QStringLiteral("topout-test"));
        const QString key = QStringLiteral("user");
        const QString value = QStringLiteral(R"({"auth_token":"tøken","user_id":"1","user_name":"Zoë"})");

        awaitTask(storage->deleteValue(key)); // removing an absent key is fine
        QCOMPARE(awaitTask(storage->getValue(key)), std::nullopt);
        awaitTask(storage->save(key, value));
        QCOMPARE(awaitTask(storage->getValue(key)), std::optional<QString>(value));
        awaitTask(storage->save(key, QStringLiteral("second")));
        QCOMPARE(awaitTask(storage->getValue(key)), std::optional<QString>(QStringLiteral("second")));

        // A second instance reads what the first wrote: the values live in the store.
        auto other = std::make_shared<KeychainSecureStorage>(QStringLiteral("topout-test"));
        QCOMPARE(awaitTask(other->getValue(key)), std::optional<QString>(QStringLiteral("second")));

        awaitTask(storage->deleteValue(key));
        QCOMPARE(awaitTask(other->getValue(key)), std::nullopt);
        QCOMPARE(storage->usingMemoryFallback(), expectNoStore);
        if (expectNoStore) {
            QCOMPARE(warnings.size(), 1); // one warning, however many calls
            QVERIFY(warnings[0].contains("protected store"));
        } else {
            QVERIFY(warnings.isEmpty());
        }
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    expectNoStore = arguments.removeAll(QStringLiteral("--expect-no-store")) > 0;
    TestKeychain test;
    return QTest::qExec(&test, arguments);
}
#include "test_keychain.moc"
