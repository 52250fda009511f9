// The CSV files the results pages write: fields quoted as RFC 4180 says,
// cells a spreadsheet would run as formulas made harmless, a file that
// reads back to the same texts (read here by a reader of our
// own, strict about quotes and CRLF), the offered file name, and the
// columns of a results list.
#include "export/csv.h"
#include "export/export_file_name.h"
#include "export/results_table.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads RFC 4180 text: records end in CRLF, a field in quotes may hold
// commas, CR, LF and doubled quotes. Fails the reading (nullopt) on a bare
// CR or LF outside quotes, a quote inside an unquoted field, text after a
// closing quote, an unclosed quote or a last line without its CRLF.
std::optional<QList<QStringList>> readCsv(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;    // the field began with a quote
    bool inQuotes = false;  // inside the quotes now
    bool fieldStart = true; // nothing of the field read yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (c == u'"') {
            if (!fieldStart)
                return std::nullopt;
            quoted = inQuotes = true;
            fieldStart = false;
        } else if (c == u',') {
            record << field;
            field.clear();
            quoted = false;
            fieldStart = true;
        } else if (c == u'\r') {
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                return std::nullopt;
            ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
            quoted = false;
            fieldStart = true;
        } else if (c == u'\n' || quoted) {
            return std::nullopt;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (inQuotes || !record.isEmpty() || !field.isEmpty() || !fieldStart)
        return std::nullopt;
    return records;
}

const QByteArray kBom("\xEF\xBB\xBF");

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    void fieldQuoting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Ana Pop"
                               << "Ana Pop";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("spaces kept") << "  Ana  "
                                     << "  Ana  ";
        QTest::newRow("non-Latin") << "山田 太郎"
                                   << "山田 太郎";
        QTest::newRow("semicolon") << "a;b"
                                   << "a;b";
        QTest::newRow("comma") << "Pop, Ana"
                               << "\"Pop, Ana\"";
        QTest::newRow("quote") << "Ana \"Rock\" Pop"
                               << "\"Ana \"\"Rock\"\" Pop\"";
        QTest::newRow("only a quote") << "\""
                                      << "\"\"\"\"";
        QTest::newRow("LF") << "Ana\nPop"
                            << "\"Ana\nPop\"";
        QTest::newRow("CR") << "Ana\rPop"
                            << "\"Ana\rPop\"";
    }
    void fieldQuoting() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(text), field);
    }

    // A cell a spreadsheet would run as a formula gets a leading
    // apostrophe; numbers and phone numbers stay as they are, and so does
    // a formula sign anywhere but at the start.
    void spreadsheetSafeCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula name") << "=1+1 Youth"
                                      << "'=1+1 Youth";
        QTest::newRow("function call") << "=HYPERLINK(\"http://x\",\"y\")"
                                       << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << "+1+cmd|' /C calc'!A0"
                              << "'+1+cmd|' /C calc'!A0";
        QTest::newRow("minus") << "-2+3 Open"
                               << "'-2+3 Open";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1+1"
                             << "'\t=1+1";
        QTest::newRow("carriage return") << "\r=1+1"
                                         << "'\r=1+1";
        QTest::newRow("only a sign") << "-"
                                     << "'-";
        QTest::newRow("sign and letters") << "+ Youth"
                                          << "'+ Youth";
        QTest::newRow("number after a line break") << "-5\n=1+1"
                                                   << "'-5\n=1+1";
        QTest::newRow("negative number") << "-5"
                                         << "-5";
        QTest::newRow("signed decimal") << "+12.5"
                                        << "+12.5";
        QTest::newRow("decimal comma") << "-12,5"
                                       << "-12,5";
        QTest::newRow("international phone") << "+40 768 059 123"
                                             << "+40 768 059 123";
        QTest::newRow("phone with area code") << "(021) 555-1234"
                                              << "(021) 555-1234";
        QTest::newRow("phone with dots") << "+40.740.000.000"
                                         << "+40.740.000.000";
        QTest::newRow("plain name") << "Ana Pop"
                                    << "Ana Pop";
        QTest::newRow("sign inside") << "Ana =1+1"
                                     << "Ana =1+1";
        QTest::newRow("space before") << " =1+1"
                                      << " =1+1";
        QTest::newRow("empty") << ""
                               << "";
    }
    void spreadsheetSafeCells() {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(spreadsheetSafeText(text), cell);
    }

    // The file carries the safe cells, quoted where they need it.
    void documentHasSafeCells() {
        const QByteArray bytes = csvDocument({{"=1+1 Youth", "-5", "+40 768 059 123", "=A1,B1"}});
        QCOMPARE(bytes.mid(kBom.size()), QByteArray("'=1+1 Youth,-5,+40 768 059 123,\"'=A1,B1\"\r\n"));
    }

    // Every text comes back as written, in its place; the file starts with
    // the byte-order mark and every record ends in CRLF.
    void writtenFileReadsBack() {
        const QList<QStringList> records{
            {"Rank", "Name", "E-mail", "Phone", "Points"},
            {"1", "Łukasz, \"Luk\"\nNowak", "lukasz@example.com", "+48 600 000 000", "1,200 pts"},
            {"2", "山田 太郎", "", "", "900"},
            {"3", "Ана", "ana@example.com", "0740\r\n000", "\"800\""},
            {"4", "", "", "", ""},
            {"5", "Zoë, O'Neil", "zoe@example.com", " 0740 ", "700"},
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("standings.csv");
        QCOMPARE(writeCsvFile(path, records), std::nullopt);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(kBom));
        QVERIFY(bytes.endsWith("\r\n"));
        // The heading line ends in CRLF, as every other.
        QVERIFY(bytes.mid(kBom.size()).startsWith("Rank,Name,E-mail,Phone,Points\r\n"));
        const std::optional<QList<QStringList>> read = readCsv(QString::fromUtf8(bytes.mid(kBom.size())));
        QVERIFY2(read, "the file does not read as RFC 4180 CSV");
        QCOMPARE(*read, records);
    }

    // The reader above is strict enough to catch a file written wrongly.
    void readerRefusesMalformedText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("LF line end") << "a,b\n";
        QTest::newRow("no last CRLF") << "a,b";
        QTest::newRow("bare quote") << "a\"b,c\r\n";
        QTest::newRow("unclosed quote") << "\"a,b\r\n";
        QTest::newRow("text after quote") << "\"a\"b,c\r\n";
    }
    void readerRefusesMalformedText() {
        QFETCH(QString, text);
        QCOMPARE(readCsv(text), std::nullopt);
    }

    // A file that cannot be written says so with its path, and leaves
    // nothing behind.
    void failedWrite() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile blocker(dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = dir.filePath("not-a-folder/standings.csv");
        const std::optional<QString> failure = writeCsvFile(path, {{"a"}});
        QVERIFY(failure);
        QVERIFY2(failure->startsWith("Could not write " + QDir::toNativeSeparators(path) + ": "), qPrintable(*failure));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"not-a-folder"});
    }

    // Writing over an existing file replaces it whole.
    void overwrite() {
        QTemporaryDir dir;
        const QString path = dir.filePath("standings.csv");
        QCOMPARE(writeCsvFile(path, {{"long old text, much longer than the new one"}, {"x"}}), std::nullopt);
        QCOMPARE(writeCsvFile(path, {{"new"}}), std::nullopt);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kBom + "new\r\n");
    }

    // The number beside a points text: thousands marks dropped, decimals
    // after a ".", nothing where the text does not begin with a number.
    void pointsNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::newRow("points") << "300 points"
                                << "300";
        QTest::newRow("one point") << "1 point"
                                   << "1";
        QTest::newRow("zero") << "0 points"
                              << "0";
        QTest::newRow("bare number") << "42"
                                     << "42";
        QTest::newRow("negative") << "-5 points"
                                  << "-5";
        QTest::newRow("plus sign") << "+5 points"
                                   << "5";
        QTest::newRow("leading blanks") << "  75 pts"
                                        << "75";
        QTest::newRow("dot thousands") << "1.200 pts"
                                       << "1200";
        QTest::newRow("comma thousands") << "1,200 pts"
                                         << "1200";
        QTest::newRow("space thousands") << "1 200 points"
                                         << "1200";
        QTest::newRow("no-break space thousands") << "1\u00A0200 points"
                                                  << "1200";
        QTest::newRow("millions") << "1.234.567 pts"
                                  << "1234567";
        QTest::newRow("decimal dot") << "12.5 points"
                                     << "12.5";
        QTest::newRow("decimal comma") << "12,5 points"
                                       << "12.5";
        QTest::newRow("two decimals") << "12,50"
                                      << "12.50";
        QTest::newRow("grouped with decimals") << "1.234,5 points"
                                               << "1234.5";
        QTest::newRow("grouped with decimal dot") << "1,234.56 points"
                                                  << "1234.56";
        QTest::newRow("long whole part") << "1234.567"
                                         << "1234.567";
        QTest::newRow("zero point") << "0.500"
                                    << "0.500";
        QTest::newRow("not a number") << "N/A"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("dash") << "-"
                              << "";
        QTest::newRow("words first") << "Points: 300"
                                     << "";
        QTest::newRow("mixed marks") << "1.200,300.5"
                                     << "";
    }
    void pointsNumbers() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(pointsNumber(text), number);
    }

    void defaultFileName_data() {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringList{"Spring Cup", "Youth"} << "Spring Cup - Youth - 2026-05-01.csv";
        QTest::newRow("unsafe characters")
            << QStringList{"Cup: 2026/27", R"(A\B*C?"D"<E>|F)"} << "Cup_ 2026_27 - A_B_C__D__E__F - 2026-05-01.csv";
        QTest::newRow("line break and tab")
            << QStringList{"Spring\nCup", "Open\tmen"} << "Spring_Cup - Open_men - 2026-05-01.csv";
        QTest::newRow("spaces collapsed")
            << QStringList{"  Spring    Cup ", "Youth"} << "Spring Cup - Youth - 2026-05-01.csv";
        QTest::newRow("dots at the ends") << QStringList{"..hidden", "Youth..."} << "hidden - Youth - 2026-05-01.csv";
        QTest::newRow("empty part left out") << QStringList{"Spring Cup", ""} << "Spring Cup - 2026-05-01.csv";
        QTest::newRow("nothing usable") << QStringList{"...", "//"} << "__ - 2026-05-01.csv";
        QTest::newRow("non-Latin kept") << QStringList{"Пролет", "山田 カップ"}
                                        << "Пролет - 山田 カップ - 2026-05-01.csv";
        QTest::newRow("long part cut") << QStringList{QString(70, u'a'), "Youth"}
                                       << QString(60, u'a') + " - Youth - 2026-05-01.csv";
        QTest::newRow("cut before a surrogate pair")
            << QStringList{QString(59, u'a') + "😀"} << QString(59, u'a') + " - 2026-05-01.csv";
    }
    void defaultFileName() {
        QFETCH(QStringList, parts);
        QFETCH(QString, name);
        QCOMPARE(exportFileName(parts, QDate(2026, 5, 1), "csv"), name);
    }

    // The columns the pages show: rank, name, e-mail, phone, then the
    // points or the time; the standings add the points as a number. The
    // stamp line before them names the event and the list and says what the
    // file is.
    void resultsTables() {
        const Participant participant{"1", "71", "Ana Pop", "ana@example.com", "0740", "1.200 pts"};
        const Participant none{"2", "72", "Ion", "", "", "N/A"};
        const QDateTime made(QDate(2026, 5, 1), QTime(14, 30));
        const QDateTime end(QDate(2026, 5, 1), QTime(18, 0));
        const ResultsTable standings =
            ResultsTable::ofStandings("Spring Cup", Category{"3", "42", "Youth", "", "", ""}, {participant, none})
                .madeAtTime(made, end);
        QCOMPARE(standings.listKind, QString("Category"));
        QCOMPARE(standings.listName, QString("Youth"));
        QCOMPARE(standings.records(),
                 (QList<QStringList>{{"Spring Cup", "Category: Youth", "Provisional", "Made 01.05.2026 14:30"},
                                     {"Rank", "Name", "E-mail", "Phone", "Points", "Points (number)"},
                                     {"1", "Ana Pop", "ana@example.com", "0740", "1.200 pts", "1200"},
                                     {"2", "Ion", "", "", "N/A", ""}}));
        QCOMPARE(standings.records()[2][ResultsTable::phoneColumn], QString("0740"));

        MilestoneStanding reached{"2", "72", "Ion", "", "0741", "5", "2026-05-01 10:00"};
        Milestone milestone;
        milestone.name = "Five tops";
        const ResultsTable milestones =
            ResultsTable::ofMilestone("Spring Cup", milestone, {reached}).madeAtTime(end.addSecs(60), end);
        QCOMPARE(milestones.listKind, QString("Milestone"));
        QCOMPARE(milestones.records(),
                 (QList<QStringList>{{"Spring Cup", "Milestone: Five tops", "Final", "Made 01.05.2026 18:01"},
                                     {"Rank", "Name", "E-mail", "Phone", "Time"},
                                     {"2", "Ion", "", "0741", "01.05.2026 10:00"}}));
    }

    // Provisional while the event has not ended, final after.
    void finalOnlyAfterTheEnd_data() {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("final");
        const QDateTime now(QDate(2026, 5, 1), QTime(14, 30));
        QTest::newRow("ends later") << now.addSecs(3600) << false;
        QTest::newRow("ends now") << now << false;
        QTest::newRow("ended a second ago") << now.addSecs(-1) << true;
        QTest::newRow("ended yesterday") << now.addDays(-1) << true;
        QTest::newRow("end not known") << QDateTime() << false;
    }
    void finalOnlyAfterTheEnd() {
        QFETCH(QDateTime, end);
        QFETCH(bool, final);
        const ResultsTable table = ResultsTable::ofStandings("Spring Cup", Category{"3", "42", "Youth", "", "", ""}, {})
                                       .madeAtTime(QDateTime(QDate(2026, 5, 1), QTime(14, 30)), end);
        QCOMPARE(table.final, final);
        QCOMPARE(table.statusText(), final ? QString("Final") : QString("Provisional"));
    }

    // A phone number in a text column becomes the formula that gives its
    // text back, so a spreadsheet keeps its leading 0 and "+" and does not
    // turn it into a number; anything else there is made safe as any cell.
    void textCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("leading zero") << "0740123456"
                                      << "=\"0740123456\"";
        QTest::newRow("international") << "+40 768 059 123"
                                       << "=\"+40 768 059 123\"";
        QTest::newRow("area code") << "(021) 555-1234"
                                   << "=\"(021) 555-1234\"";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("words") << "ask at the desk"
                               << "ask at the desk";
        QTest::newRow("with an extension") << "+40 740 ext. 12"
                                           << "'+40 740 ext. 12";
        QTest::newRow("a formula") << "=HYPERLINK(\"http://x\")"
                                   << "'=HYPERLINK(\"http://x\")";
        QTest::newRow("a quote cannot close the formula") << "0740\"&CMD"
                                                          << "0740\"&CMD";
    }
    void textCells() {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(spreadsheetTextCell(text), cell);
    }

    // Only the named columns are written as text; the heading above them
    // stays a heading.
    void documentKeepsTextColumns() {
        const QByteArray bytes = csvDocument({{"Phone", "Points"}, {"0740", "0740"}}, {0});
        QCOMPARE(bytes.mid(kBom.size()), QByteArray("Phone,Points\r\n\"=\"\"0740\"\"\",0740\r\n"));
    }

    // Every category in one file: one stamp line, one heading line with
    // "Category" in front, and the rows of each category in turn, an empty
    // category adding none.
    void allCategoriesInOneFile() {
        const QDateTime made(QDate(2026, 5, 1), QTime(14, 30));
        const QDateTime end(QDate(2026, 5, 1), QTime(18, 0));
        const Participant ana{"1", "71", "Ana Pop", "ana@example.com", "0740", "300 points"};
        const Participant ion{"1", "72", "Ion", "", "", "200 points"};
        const Participant dan{"2", "73", "Dan", "", "0741", "100 points"};
        const QList<ResultsTable> tables{
            ResultsTable::ofStandings("Spring Cup", Category{"1", "42", "Youth", "", "", ""}, {ana})
                .madeAtTime(made, end),
            ResultsTable::ofStandings("Spring Cup", Category{"2", "42", "Kids", "", "", ""}, {}).madeAtTime(made, end),
            ResultsTable::ofStandings("Spring Cup", Category{"3", "42", "Open", "", "", ""}, {ion, dan})
                .madeAtTime(made, end),
        };
        const QList<QStringList> records = allCategoriesRecords(tables);
        QCOMPARE(records, (QList<QStringList>{
                              {"Spring Cup", "All categories", "Provisional", "Made 01.05.2026 14:30"},
                              {"Category", "Rank", "Name", "E-mail", "Phone", "Points", "Points (number)"},
                              {"Youth", "1", "Ana Pop", "ana@example.com", "0740", "300 points", "300"},
                              {"Open", "1", "Ion", "", "", "200 points", "200"},
                              {"Open", "2", "Dan", "", "0741", "100 points", "100"},
                          }));
        QCOMPARE(records[2][allCategoriesPhoneColumn], QString("0740"));
        QVERIFY(allCategoriesRecords({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
