// "Export CSV" and "Print" on the standings and milestones reached pages,
// offscreen against the scripted backend: the file holds the rows the page
// shows (names with commas, quotes, line breaks and non-Latin letters come
// back unchanged), under the offered name; a cancelled dialog writes
// nothing, a failed write is said, an empty list has nothing to give. The
// printed pages are A4, the heading row on each, the names readable back
// out of the PDF when pdftotext is installed, texts too wide for their
// column cut in it.
#include "cubits/dashboard/milestonesReached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_reached_page.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_output.h"
#include "signed_in_home.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QStringList kNames{"Łukasz, \"Luk\"\nNowak", "山田 太郎", "Ана", "Zoë O'Neil"};

EventDetails eventNamed(const QString& name) {
    EventDetails event;
    event.name = name;
    return event;
}
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QJsonArray categories() {
    QJsonArray found;
    for (int i = 1; i <= 2; ++i)
        found.append(QJsonObject{{"id", QString::number(i)},
                                 {"event_id", "42"},
                                 {"name", QStringLiteral("Youth/%1").arg(i)},
                                 {"description", ""},
                                 {"fee", "10"},
                                 {"seats", "5"}});
    return found;
}
QJsonArray milestones() {
    return {QJsonObject{
        {"id", "1"}, {"event_id", "42"}, {"milestone_type_id", "1"}, {"name", "Five tops"}, {"parameter", "5"}}};
}
QString nameOf(int i) {
    return i <= kNames.size() ? kNames.at(i - 1) : QStringLiteral("Climber %1").arg(i);
}
QJsonArray participants(int count) {
    QJsonArray found;
    for (int i = 1; i <= count; ++i)
        found.append(QJsonObject{{"ranking", QString::number(i)},
                                 {"user_id", QString::number(70 + i)},
                                 {"participant_name", nameOf(i)},
                                 {"participant_email", QStringLiteral("c%1@example.com").arg(i)},
                                 {"participant_phone", i == 2 ? "" : "+40 740, 000"},
                                 {"total_points_verbose", QStringLiteral("%1 pts").arg(1000 - i)}});
    return found;
}
QJsonArray reached(int count) {
    QJsonArray found;
    for (int i = 1; i <= count; ++i)
        found.append(QJsonObject{{"ranking", QString::number(i)},
                                 {"user_id", QString::number(70 + i)},
                                 {"participant_name", nameOf(i)},
                                 {"participant_email", QStringLiteral("c%1@example.com").arg(i)},
                                 {"participant_phone", "0740"},
                                 {"milestone_id", "1"},
                                 {"timestamp", QStringLiteral("2026-05-01 10:%1").arg(i, 2, 10, QChar(u'0'))}});
    return found;
}

// RFC 4180 records of a file written by the export (after its byte-order
// mark): fields split at commas outside quotes, records at CRLF.
QList<QStringList> readCsvFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                inQuotes = false;
            else
                field += c;
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u',') {
            record << std::exchange(field, {});
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            ++i;
            record << std::exchange(field, {});
            records << std::exchange(record, {});
        } else {
            field += c;
        }
    }
    return records;
}

// What a poppler tool prints for `pdf`, or a null text when the tool is not
// installed.
QString poppler(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of a PDF as Qt writes them (one "/Type /Page" object each).
int pdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

// pdfinfo's line for an A4 page (595.28 x 841.89 points, written rounded).
const QRegularExpression kA4(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"));

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestResultsExport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    QPointer<QWidget> page;
    QTemporaryDir dir;
    // What the stand-in dialogs were asked and answer.
    QStringList suggested;
    QString savePath;
    int printerSetups = 0;
    QString pdfPath;

    ResultsOutput standIns() {
        return {[this](QWidget*, const QString& offered) {
                    suggested << offered;
                    return savePath;
                },
                [this](QWidget*, QPrinter& printer) {
                    ++printerSetups;
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(pdfPath);
                    return true;
                }};
    }
    void show(const QString& which) {
        QWidget* shown = nullptr;
        if (which == "standings") {
            auto* standings = new StandingsPage(StandingsPageCubit::create("42", home->auth, home->storage),
                                                eventNamed("Spring Cup"));
            standings->setOutput(standIns());
            shown = standings;
        } else {
            auto* reachedPage = new MilestonesReachedPage(
                MilestonesReachedPageCubit::create("42", true, eventNamed("Spring Cup"), home->auth));
            reachedPage->setOutput(standIns());
            shown = reachedPage;
        }
        page = shown;
        auto* layout = new QVBoxLayout(home->screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(shown);
        shown->show();
    }
    IconTextButton* button(const QString& name) const {
        auto* found = home->window->findChild<IconTextButton*>(name);
        return found && found->isVisible() ? found : nullptr;
    }
    ParticipantListView* shownList() const {
        auto* found = home->window->findChild<ParticipantListView*>();
        return found && found->isVisible() ? found : nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        home = std::make_unique<SignedInHome>(*backend);
        backend->setJson("get_categories", list(categories()));
        backend->setJson("standings", list(participants(4)));
        backend->setJson("get_milestones", list(milestones()));
        backend->setJson("milestone_standings", list(reached(4)));
        suggested.clear();
        savePath = dir.filePath(QStringLiteral("%1.csv").arg(QTest::currentDataTag()).replace(' ', '_'));
        pdfPath = dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        printerSetups = 0;
    }
    void cleanup() {
        delete page;
        home.reset();
    }

    // The file holds the heading and then, row by row, the texts the list
    // shows; the offered name is the event's, the list's and today's.
    void exportWritesTheShownRows_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("lastHeading");
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QTest::newRow("standings") << "standings"
                                   << "Spring Cup - Youth_1 - " + today + ".csv"
                                   << "Points";
        QTest::newRow("milestones") << "milestones"
                                    << "Spring Cup - Five tops - " + today + ".csv"
                                    << "Time";
    }
    void exportWritesTheShownRows() {
        QFETCH(QString, which);
        QFETCH(QString, fileName);
        QFETCH(QString, lastHeading);
        show(which);
        QTRY_VERIFY(shownList() && button("exportCsvButton"));
        snapshot(home->window.get(), which + "_with_export");
        QCOMPARE(button("exportCsvButton")->color(), AppColors::grey);
        click(button("exportCsvButton"));
        QTRY_VERIFY(home->dialog("responseDialog"));
        snapshot(home->window.get(), which + "_exported");
        QCOMPARE(home->takeMessage(), "Exported 4 rows to\n" + QFileInfo(savePath).fileName());
        QCOMPARE(suggested.size(), 1);
        QCOMPARE(QFileInfo(suggested[0]).fileName(), fileName);

        const QList<QStringList> records = readCsvFile(savePath);
        const ParticipantListModel* shown = shownList()->rows();
        QCOMPARE(records.size(), shown->rowCount() + 1);
        QCOMPARE(records[0], (QStringList{"Rank", "Name", "E-mail", "Phone", lastHeading}));
        for (int row = 0; row < shown->rowCount(); ++row) {
            const ParticipantRow& line = shown->rowAt(row);
            QCOMPARE(records[row + 1], (QStringList{line.ranking, line.name, line.email, line.phone, line.last}));
            QCOMPARE(records[row + 1][1], kNames[row]);
        }
    }

    // A cancelled dialog writes nothing and says nothing; a failed write
    // says why and leaves no file.
    void exportThatWritesNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "" << QString();
        QTest::newRow("no such folder") << "missing/standings.csv"
                                        << "Export failed!\nCould not write ";
    }
    void exportThatWritesNothing() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        savePath = path.isEmpty() ? QString() : dir.filePath(path);
        show("standings");
        QTRY_VERIFY(button("exportCsvButton"));
        click(button("exportCsvButton"));
        if (!message.isEmpty()) {
            QTRY_VERIFY(home->dialog("responseDialog"));
            snapshot(home->window.get(), "export_failed");
        }
        const QString said = home->takeMessage(message.isEmpty() ? 500 : 5000);
        QCOMPARE(suggested.size(), 1);
        if (message.isEmpty())
            QVERIFY(said.isNull());
        else
            QVERIFY2(said.startsWith(message), qPrintable(said));
        if (!savePath.isEmpty())
            QVERIFY(!QFile::exists(savePath));
    }

    // With a search typed, the file holds the rows the list shows; a search
    // that hides everyone writes nothing and says so.
    void exportFollowsTheSearch_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("standings, one found") << "standings"
                                              << "山田" << QStringList{"山田 太郎"};
        QTest::newRow("milestones, one found") << "milestones"
                                               << "zoe" << QStringList{"Zoë O'Neil"};
        QTest::newRow("standings, no one found") << "standings"
                                                 << "nobody here" << QStringList{};
    }
    void exportFollowsTheSearch() {
        QFETCH(QString, which);
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        show(which);
        QTRY_VERIFY(shownList() && button("exportCsvButton"));
        auto* box = home->window->findChild<QLineEdit*>("participantFilter");
        QVERIFY(box);
        box->setText(search);
        QCOMPARE(shownList()->shownRowCount(), names.size());
        click(button("exportCsvButton"));
        if (names.isEmpty()) {
            QCOMPARE(home->takeMessage(), QString("No one in this list matches the search."));
            QVERIFY(suggested.isEmpty());
            QVERIFY(!QFile::exists(savePath));
            return;
        }
        QTRY_VERIFY(home->dialog("responseDialog"));
        home->takeMessage();
        const QList<QStringList> records = readCsvFile(savePath);
        QStringList written;
        for (qsizetype row = 1; row < records.size(); ++row)
            written << records[row][1];
        QCOMPARE(written, names);
    }

    // With no one in the list both buttons show inactive, open no dialog
    // and say that there is nothing to give.
    void emptyList_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("message");
        QTest::newRow("standings export") << "standings"
                                          << "exportCsvButton"
                                          << "There is no one to export in this list yet.";
        QTest::newRow("standings print") << "standings"
                                         << "printButton"
                                         << "There is no one to print in this list yet.";
        QTest::newRow("milestones export") << "milestones"
                                           << "exportCsvButton"
                                           << "There is no one to export in this list yet.";
        QTest::newRow("milestones print") << "milestones"
                                          << "printButton"
                                          << "There is no one to print in this list yet.";
    }
    void emptyList() {
        QFETCH(QString, which);
        QFETCH(QString, buttonName);
        QFETCH(QString, message);
        backend->setJson("standings", list({}));
        backend->setJson("milestone_standings", list({}));
        show(which);
        QTRY_VERIFY(shownList() && button(buttonName));
        QCOMPARE(button(buttonName)->color(), AppColors::darkBlueGrey);
        snapshot(home->window.get(), which + "_empty_export");
        click(button(buttonName));
        QCOMPARE(home->takeMessage(), message);
        QVERIFY(suggested.isEmpty());
        QCOMPARE(printerSetups, 0);
    }

    // "Print" sets up an A4 printer (here one writing a PDF) and prints the
    // shown list on it.
    void printButtonPrintsTheList_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("listLine");
        QTest::newRow("standings") << "standings"
                                   << "Category: Youth/1";
        QTest::newRow("milestones") << "milestones"
                                    << "Milestone: Five tops";
    }
    void printButtonPrintsTheList() {
        QFETCH(QString, which);
        QFETCH(QString, listLine);
        backend->setJson("standings", list(participants(120)));
        backend->setJson("milestone_standings", list(reached(120)));
        show(which);
        QTRY_VERIFY(shownList() && button("printButton"));
        click(button("printButton"));
        QCOMPARE(printerSetups, 1);
        QVERIFY(!home->dialog("responseDialog"));
        QVERIFY(QFileInfo(pdfPath).size() > 0);
        QVERIFY(pdfPageCount(pdfPath) >= 2);
        const QString info = poppler("pdfinfo", {pdfPath});
        if (!info.isNull())
            QVERIFY2(info.contains(kA4), qPrintable(info));
        const QString text = poppler("pdftotext", {"-layout", pdfPath, "-"});
        if (text.isNull())
            QSKIP("pdftotext is not installed: the printed texts were not read back");
        QVERIFY2(text.contains("Spring Cup"), qPrintable(text.left(400)));
        QVERIFY2(text.contains(listLine), qPrintable(text.left(400)));
        QVERIFY(text.contains("Climber 120"));
    }

    // A list longer than a page goes on over the following pages, each
    // with the heading row and its own rows; a short one fits on one page.
    // 200 rows take 4 to 8 pages: fewer would need type too small to read
    // on a notice board, more would waste paper.
    void printedPages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fewestPages");
        QTest::addColumn<int>("mostPages");
        QTest::newRow("3 rows") << 3 << 1 << 1;
        QTest::newRow("200 rows") << 200 << 4 << 8;
    }
    void printedPages() {
        QFETCH(int, rows);
        QFETCH(int, fewestPages);
        QFETCH(int, mostPages);
        QList<Participant> shown;
        for (int i = 1; i <= rows; ++i)
            shown << Participant{QString::number(i),
                                 QString::number(i),
                                 nameOf(i),
                                 "c@example.com",
                                 "0740",
                                 QStringLiteral("%1 pts").arg(1000 - i)};
        const ResultsTable table =
            ResultsTable::ofStandings("Spring Cup", Category{"1", "42", "Youth", "", "", ""}, shown);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        const int pages = paintResultsPages(printer, table, QDate(2026, 5, 1));
        QVERIFY2(pages >= fewestPages && pages <= mostPages, qPrintable(QString::number(pages)));
        QCOMPARE(pdfPageCount(pdfPath), pages);
        if (qEnvironmentVariableIsSet("TOPOUT_SNAPSHOT_DIR")) {
            const QString copy =
                qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR") + QStringLiteral("/results_%1.pdf").arg(rows);
            QFile::remove(copy);
            QFile::copy(pdfPath, copy);
        }

        const QString info = poppler("pdfinfo", {pdfPath});
        if (info.isNull())
            QSKIP("poppler-utils are not installed: the pages were not read back");
        QVERIFY2(info.contains(kA4), qPrintable(info));
        for (int page = 1; page <= pages; ++page) {
            const QString number = QString::number(page);
            const QString text = poppler("pdftotext", {"-f", number, "-l", number, "-layout", pdfPath, "-"});
            QVERIFY2(text.contains(QRegularExpression("Rank\\s+Name\\s+E-mail\\s+Phone\\s+Points")),
                     qPrintable(text.left(600)));
            QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        }
        const QString first = poppler("pdftotext", {"-f", "1", "-l", "1", "-layout", pdfPath, "-"});
        QVERIFY(first.contains("Spring Cup"));
        QVERIFY(first.contains("Category: Youth"));
        QVERIFY(first.contains("2026"));
        // The name with a line break is printed on one line; Latin and
        // Cyrillic letters come back (the CJK one only where a font has it).
        QVERIFY2(first.contains("Łukasz, \"Luk\" Nowak"), qPrintable(first.left(800)));
        QVERIFY(first.contains("Ана"));
        if (pages > 1) {
            // Every row printed once, in order, across the pages.
            const QString all = poppler("pdftotext", {"-layout", pdfPath, "-"});
            for (int i = 5; i <= rows; ++i)
                QCOMPARE(all.count(QRegularExpression(QStringLiteral("\\bClimber %1\\b").arg(i))), 1);
            QVERIFY(all.indexOf("Climber 99 ") < all.indexOf("Climber 100 "));
        }
    }
    // Texts wider than their columns are cut with an ellipsis in their own
    // column: the points stay whole at the right edge, and the e-mail and
    // phone still show their beginnings.
    void printedLongTexts() {
        const QString name = "Maximiliana Alexandrescu-Wolkenstein von Hohenberg und Rosenthal-Schönfeld";
        const QString email = "maximiliana.alexandrescu-wolkenstein.von.hohenberg@climbing-club-example.com";
        const Participant participant{"1", "71", name, email, "+40 740 000 000 ext. 12345", "1.234.567 pts"};
        const ResultsTable table =
            ResultsTable::ofStandings("Spring Cup", Category{"1", "42", "Youth", "", "", ""}, {participant});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QCOMPARE(paintResultsPages(printer, table, QDate(2026, 5, 1)), 1);
        const QString text = poppler("pdftotext", {"-layout", pdfPath, "-"});
        if (text.isNull())
            QSKIP("pdftotext is not installed: the printed texts were not read back");
        const QString line = text.split('\n').filter("Maximiliana").value(0);
        QVERIFY2(line.contains(QRegularExpression("^\\s*1\\s+Maximiliana Alex\\S*.*…\\s+maximiliana\\.\\S*…\\s+\\+40")),
                 qPrintable(line));
        QVERIFY2(line.trimmed().endsWith("1.234.567 pts"), qPrintable(line));
    }
};

QTEST_MAIN(TestResultsExport)
#include "test_results_export.moc"
