// Which address a request came from, given the peer's address, the
// X-Forwarded-For header and the proxies the server trusts.
#include "client_address.h"

#include <QTest>

using topout::server::AddressRange;
using topout::server::TrustedProxies;

namespace {

TrustedProxies trusting(const QStringList& ranges) {
    std::vector<AddressRange> parsed;
    for (const QString& r : ranges) {
        auto range = AddressRange::parse(r.toStdString());
        if (!range)
            qFatal("not a range: %s", qPrintable(r));
        parsed.push_back(*range);
    }
    return TrustedProxies(std::move(parsed));
}

} // namespace

class ClientAddressTest : public QObject {
    Q_OBJECT

private slots:
    void clientAddress_data() {
        QTest::addColumn<QStringList>("trusted");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("forwardedFor");
        QTest::addColumn<QString>("client");
        const QStringList none, local{"127.0.0.1"}, lan{"10.0.0.0/8", "::1/128"};

        QTest::newRow("no proxy, no header") << none << "198.51.100.7"
                                             << ""
                                             << "198.51.100.7";
        QTest::newRow("header forged by a client when no proxy is trusted") << none << "198.51.100.7"
                                                                            << "203.0.113.9"
                                                                            << "198.51.100.7";
        QTest::newRow("header forged by a client that is not the proxy") << local << "198.51.100.7"
                                                                         << "203.0.113.9"
                                                                         << "198.51.100.7";
        QTest::newRow("through the proxy") << local << "127.0.0.1"
                                           << "198.51.100.7"
                                           << "198.51.100.7";
        QTest::newRow("through the proxy, no header") << local << "127.0.0.1"
                                                      << ""
                                                      << "127.0.0.1";
        QTest::newRow("through the proxy, blank header") << local << "127.0.0.1"
                                                         << "  "
                                                         << "127.0.0.1";
        QTest::newRow("client's own entry before the proxy's is not believed") << local << "127.0.0.1"
                                                                               << "203.0.113.9, 198.51.100.7"
                                                                               << "198.51.100.7";
        QTest::newRow("chain of trusted proxies") << lan << "10.0.0.2"
                                                  << "203.0.113.9,198.51.100.7, 10.1.1.1 ,10.0.0.3"
                                                  << "198.51.100.7";
        QTest::newRow("every entry a trusted proxy: the furthest") << lan << "10.0.0.2"
                                                                   << "10.9.9.9, 10.1.1.1"
                                                                   << "10.9.9.9";
        QTest::newRow("IPv6 client") << local << "127.0.0.1"
                                     << "2001:DB8:0:0::1"
                                     << "2001:db8::1";
        QTest::newRow("IPv6 proxy") << lan << "::1"
                                    << "198.51.100.7"
                                    << "198.51.100.7";
        QTest::newRow("IPv6 peer outside the range") << lan << "::2"
                                                     << "198.51.100.7"
                                                     << "::2";
        QTest::newRow("IPv4-mapped peer of an IPv4 range") << local << "::ffff:127.0.0.1"
                                                           << "198.51.100.7"
                                                           << "198.51.100.7";
        QTest::newRow("IPv4-mapped client, written as IPv4") << local << "127.0.0.1"
                                                             << "::ffff:198.51.100.7"
                                                             << "198.51.100.7";
        QTest::newRow("CIDR: first address of the range") << QStringList{"192.168.4.0/22"} << "192.168.4.0"
                                                          << "1.2.3.4"
                                                          << "1.2.3.4";
        QTest::newRow("CIDR: last address of the range") << QStringList{"192.168.4.0/22"} << "192.168.7.255"
                                                         << "1.2.3.4"
                                                         << "1.2.3.4";
        QTest::newRow("CIDR: just past the range") << QStringList{"192.168.4.0/22"} << "192.168.8.0"
                                                   << "1.2.3.4"
                                                   << "192.168.8.0";
        QTest::newRow("CIDR: just before the range") << QStringList{"192.168.4.0/22"} << "192.168.3.255"
                                                     << "1.2.3.4"
                                                     << "192.168.3.255";
        QTest::newRow("CIDR: host bits in the range are ignored") << QStringList{"10.1.2.3/8"} << "10.200.0.1"
                                                                  << "1.2.3.4"
                                                                  << "1.2.3.4";
        QTest::newRow("CIDR: /0 holds every IPv4 address") << QStringList{"0.0.0.0/0"} << "203.0.113.1"
                                                           << "1.2.3.4"
                                                           << "1.2.3.4";
        QTest::newRow("CIDR: an IPv4 range holds no IPv6 address") << QStringList{"0.0.0.0/0"} << "2001:db8::1"
                                                                   << "1.2.3.4"
                                                                   << "2001:db8::1";
        QTest::newRow("CIDR: IPv6 /127 edges") << QStringList{"2001:db8::/127"} << "2001:db8::1"
                                               << "1.2.3.4"
                                               << "1.2.3.4";
        QTest::newRow("CIDR: IPv6 past /127") << QStringList{"2001:db8::/127"} << "2001:db8::2"
                                              << "1.2.3.4"
                                              << "2001:db8::2";
        QTest::newRow("malformed entry means the peer") << local << "127.0.0.1"
                                                        << "unknown"
                                                        << "127.0.0.1";
        QTest::newRow("entry with a port") << local << "127.0.0.1"
                                           << "198.51.100.7:5555"
                                           << "127.0.0.1";
        QTest::newRow("IPv6 entry in brackets") << local << "127.0.0.1"
                                                << "[2001:db8::1]"
                                                << "127.0.0.1";
        QTest::newRow("empty entry") << local << "127.0.0.1"
                                     << "198.51.100.7,,127.0.0.1"
                                     << "127.0.0.1";
        QTest::newRow("trailing comma") << local << "127.0.0.1"
                                        << "198.51.100.7,"
                                        << "127.0.0.1";
        QTest::newRow("malformed entry left of the client is not read") << local << "127.0.0.1"
                                                                        << "junk, 198.51.100.7"
                                                                        << "198.51.100.7";
        QTest::newRow("malformed entry right of the client") << lan << "10.0.0.2"
                                                             << "198.51.100.7, junk, 10.0.0.3"
                                                             << "10.0.0.2";
        QTest::newRow("overlong entry") << local << "127.0.0.1" << QString(200, '1') << "127.0.0.1";
    }
    void clientAddress() {
        QFETCH(QStringList, trusted);
        QFETCH(QString, peer);
        QFETCH(QString, forwardedFor);
        QFETCH(QString, client);
        const TrustedProxies proxies = trusting(trusted);
        QCOMPARE(QString::fromStdString(proxies.clientAddress(peer.toStdString(), forwardedFor.toStdString())), client);
    }

    // What --trusted-proxy takes and what it refuses.
    void ranges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        for (const char* ok : {"127.0.0.1", "10.0.0.0/8", "0.0.0.0/0", "192.168.1.1/32", "::1", "::1/128", "::/0",
                               "fd00::/8", "2001:db8::/32"})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        for (const char* bad :
             {"", "localhost", "10.0.0.0/", "10.0.0.0/33", "::1/129", "10.0.0.0/-1", "10.0.0.0/8/8", "10.0.0.0/ 8",
              "10.0.0/8", "256.0.0.1", "[::1]", "::1%lo", "10.0.0.0/1000", " 10.0.0.1"})
            QTest::newRow(qPrintable(QStringLiteral("bad: \"%1\"").arg(QString::fromLatin1(bad))))
                << QString::fromLatin1(bad) << false;
    }
    void ranges() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(AddressRange::parse(text.toStdString()).has_value(), valid);
    }

    void trustsOnlyItsRanges() {
        const TrustedProxies proxies = trusting({"127.0.0.1", "fd00::/8"});
        QVERIFY(proxies.trusts("127.0.0.1"));
        QVERIFY(proxies.trusts("::ffff:127.0.0.1"));
        QVERIFY(proxies.trusts("fdff:1::2"));
        QVERIFY(!proxies.trusts("127.0.0.2"));
        QVERIFY(!proxies.trusts("fe00::1"));
        QVERIFY(!proxies.trusts("not an address"));
        QVERIFY(!TrustedProxies().trusts("127.0.0.1"));
    }
};

QTEST_GUILESS_MAIN(ClientAddressTest)
#include "client_address_test.moc"
