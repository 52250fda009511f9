// "Export CSV" and "Print" on the standings and milestones reached pages,
// offscreen against the scripted backend: the file holds the rows the page
// shows (names with commas, quotes, line breaks and non-Latin letters come
// back unchanged, names that look like formulas made harmless) and the
// points as numbers, under the offered name; a cancelled dialog writes
// nothing, a failed write is said, an empty list has nothing to give. The
// printed pages are A4, the heading row on each, rank, name and points or
// time but no e-mail or phone, the names readable back out of the PDF when
// pdftotext is installed, texts too wide for their column cut in it.
#include "BO/dates.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_reached_page.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_output.h"
#include "signed_in_home.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QStringList kNames{"Łukasz, \"Luk\"\nNowak", "山田 太郎", "Ана", "Zoë O'Neil"};

// An event that ends at `end` (none known when not valid).
EventDetails eventNamed(const QString& name, const QDateTime& end = {}) {
    EventDetails event;
    event.name = name;
    event.endDate = end;
    return event;
}
// The time the printed tables below were taken out: the event ran on.
const QDateTime kMadeAt(QDate(2026, 5, 1), QTime(14, 30));
const QDateTime kEventEnd(QDate(2026, 5, 1), QTime(18, 0));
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
                                 {"participant_phone", i == 2 ? "" : "+40 740 000 000"},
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

// A paged device that paints nothing and keeps every text drawn on it, in
// order, with "\f" where a new page starts: what a printer would be given.
class TextRecorder : public QPaintEngine {
public:
    QStringList texts;
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
};
class RecordedPages : public QPdfWriter {
public:
    explicit RecordedPages(QBuffer* unused) : QPdfWriter(unused) {
        setPageSize(QPageSize(QPageSize::A4));
        setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }
    // Everything printed, one text a line, page breaks as "\f".
    QString all() const { return recorder.texts.join(u'\n'); }
    QPaintEngine* paintEngine() const override { return &recorder; }
    bool newPage() override {
        recorder.texts << QStringLiteral("\f");
        return true;
    }

private:
    mutable TextRecorder recorder;
};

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
    QDateTime eventEnd; // of the shown event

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
                                                eventNamed("Spring Cup", eventEnd));
            standings->setOutput(standIns());
            shown = standings;
        } else {
            auto* reachedPage = new MilestonesReachedPage(
                MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup", eventEnd), home->auth));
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
        eventEnd = QDateTime::currentDateTime().addDays(1);
    }
    void cleanup() {
        delete page;
        home.reset();
    }

    // The file holds the heading and then, row by row, the texts the list
    // shows; the offered name is the event's, the list's and today's.
    // The standings add the points as a plain number beside their text; the
    // time a milestone was reached has no figure to add.
    void exportWritesTheShownRows_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("listLine");
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QTest::newRow("standings") << "standings"
                                   << "Spring Cup - Youth_1 - " + today + ".csv"
                                   << QStringList{"Rank", "Name", "E-mail", "Phone", "Points", "Points (number)"}
                                   << QStringList{"999", "998", "997", "996"} << "Category: Youth/1";
        QTest::newRow("milestones") << "milestones"
                                    << "Spring Cup - Five tops - " + today + ".csv"
                                    << QStringList{"Rank", "Name", "E-mail", "Phone", "Time"} << QStringList{}
                                    << "Milestone: Five tops";
    }
    void exportWritesTheShownRows() {
        QFETCH(QString, which);
        QFETCH(QString, fileName);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, numbers);
        QFETCH(QString, listLine);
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
        QCOMPARE(records.size(), shown->rowCount() + 2);
        // The stamp line first: the event, the list, and what the file is.
        QCOMPARE(records[0].mid(0, 3), (QStringList{"Spring Cup", listLine, "Provisional"}));
        QCOMPARE(records[1], headings);
        for (int row = 0; row < shown->rowCount(); ++row) {
            const ParticipantRow& line = shown->rowAt(row);
            // A phone number goes as a formula giving its text, which a
            // spreadsheet keeps as written.
            const QString phone = line.phone.isEmpty() ? QString() : "=\"" + line.phone + "\"";
            QStringList expected{line.ranking, line.name, line.email, phone, line.last};
            if (!numbers.isEmpty())
                expected << numbers[row];
            QCOMPARE(records[row + 2], expected);
            QCOMPARE(records[row + 2][1], kNames[row]);
        }
    }

    // Names, e-mails and points that a spreadsheet would run as formulas
    // reach the file with a leading apostrophe; numbers stay as they came,
    // phone numbers go as the text formula that keeps them whole, and the
    // points column is still a number.
    void exportedFormulasDoNotRun() {
        const QJsonObject formula{{"ranking", "1"},
                                  {"user_id", "71"},
                                  {"participant_name", "=1+1 Youth"},
                                  {"participant_email", "@SUM(A1)"},
                                  {"participant_phone", "+40 768 059 123"},
                                  {"total_points_verbose", "-5 points"}};
        const QJsonObject plain{{"ranking", "2"},
                                {"user_id", "72"},
                                {"participant_name", "-HYPERLINK(\"http://x\")"},
                                {"participant_email", "ana@example.com"},
                                {"participant_phone", "(021) 555-1234"},
                                {"total_points_verbose", "-5"}};
        backend->setJson("standings", list({formula, plain}));
        show("standings");
        QTRY_VERIFY(shownList() && button("exportCsvButton"));
        QCOMPARE(shownList()->rows()->rowAt(0).name, QString("=1+1 Youth"));
        click(button("exportCsvButton"));
        QTRY_VERIFY(home->dialog("responseDialog"));
        home->takeMessage();
        const QList<QStringList> records = readCsvFile(savePath);
        QCOMPARE(records.size(), 4);
        QCOMPARE(records[2],
                 (QStringList{"1", "'=1+1 Youth", "'@SUM(A1)", "=\"+40 768 059 123\"", "'-5 points", "-5"}));
        QCOMPARE(records[3],
                 (QStringList{"2", "'-HYPERLINK(\"http://x\")", "ana@example.com", "=\"(021) 555-1234\"", "-5", "-5"}));
    }

    // The file and the paper say when they were made and whether the
    // results are final: provisional until the event has ended.
    void stampedWithStatusAndTime_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("endInSeconds"); // from now; 0 for an event without a known end
        QTest::addColumn<QString>("status");
        QTest::newRow("standings, running") << "standings" << 3600 << "Provisional";
        QTest::newRow("standings, ended") << "standings" << -60 << "Final";
        QTest::newRow("standings, end unknown") << "standings" << 0 << "Provisional";
        QTest::newRow("milestones, running") << "milestones" << 3600 << "Provisional";
        QTest::newRow("milestones, ended") << "milestones" << -60 << "Final";
    }
    void stampedWithStatusAndTime() {
        QFETCH(QString, which);
        QFETCH(int, endInSeconds);
        QFETCH(QString, status);
        eventEnd = endInSeconds == 0 ? QDateTime() : QDateTime::currentDateTime().addSecs(endInSeconds);
        show(which);
        QTRY_VERIFY(shownList() && button("exportCsvButton"));
        click(button("exportCsvButton"));
        QTRY_VERIFY(home->dialog("responseDialog"));
        home->takeMessage();
        const QList<QStringList> records = readCsvFile(savePath);
        QVERIFY(records.size() >= 2);
        QCOMPARE(records[0].size(), 4);
        QCOMPARE(records[0][2], status);
        const QRegularExpression made("^Made (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d)$");
        const QRegularExpressionMatch stamp = made.match(records[0][3]);
        QVERIFY2(stamp.hasMatch(), qPrintable(records[0][3]));
        QVERIFY(QDateTime::fromString(stamp.captured(1), roDateFormat).isValid());

        click(button("printButton"));
        QCOMPARE(printerSetups, 1);
        const QString text = poppler("pdftotext", {"-layout", pdfPath, "-"});
        if (text.isNull())
            QSKIP("pdftotext is not installed: the printed texts were not read back");
        // On top of the first page and at the foot (made a moment after
        // the file, maybe in the next minute).
        const QRegularExpression printed(status + " \u2013 Made \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d");
        QVERIFY2(text.count(printed) == 2, qPrintable(text));
    }

    // "Export all categories" asks every category's standings anew and
    // writes one CSV with the category in front of each row, and beside it
    // one PDF with a page for each category, the empty one too.
    void exportAllCategories() {
        show("standings");
        QTRY_VERIFY(shownList() && button("exportAllCategoriesButton"));
        backend->clearRequests();
        QJsonArray first = participants(2);
        QJsonObject withPhone = first[0].toObject();
        withPhone["participant_phone"] = "0740 123 456";
        first[0] = withPhone;
        backend->queueReply("standings", {200, jsonBody(list(first))});
        backend->queueReply("standings", {200, jsonBody(list({}))});
        click(button("exportAllCategoriesButton"));
        QTRY_VERIFY(home->dialog("responseDialog"));
        const QString pdf = QFileInfo(savePath).completeBaseName() + ".pdf";
        QCOMPARE(home->takeMessage(),
                 "Exported 2 rows of 2 categories to\n" + QFileInfo(savePath).fileName() + " and " + pdf);
        QStringList asked;
        for (const TestBackend::Request& request : backend->requests("standings"))
            asked << request.field("category_id");
        QCOMPARE(asked, (QStringList{"1", "2"}));
        QCOMPARE(suggested.size(), 1);
        QCOMPARE(QFileInfo(suggested[0]).fileName(),
                 "Spring Cup - All categories - " + QDate::currentDate().toString("yyyy-MM-dd") + ".csv");

        const QList<QStringList> records = readCsvFile(savePath);
        QCOMPARE(records.size(), 4);
        QCOMPARE(records[0].mid(0, 3), (QStringList{"Spring Cup", "All categories", "Provisional"}));
        QCOMPARE(records[1], (QStringList{"Category", "Rank", "Name", "E-mail", "Phone", "Points", "Points (number)"}));
        QCOMPARE(records[2],
                 (QStringList{"Youth/1", "1", kNames[0], "c1@example.com", "=\"0740 123 456\"", "999 pts", "999"}));
        QCOMPARE(records[3], (QStringList{"Youth/1", "2", kNames[1], "c2@example.com", "", "998 pts", "998"}));

        const QString pdfPath = QFileInfo(savePath).dir().filePath(pdf);
        QCOMPARE(pdfPageCount(pdfPath), 2);
        const QString info = poppler("pdfinfo", {pdfPath});
        if (info.isNull())
            QSKIP("poppler-utils are not installed: the pages were not read back");
        QVERIFY2(info.contains(kA4), qPrintable(info));
        const QString one = poppler("pdftotext", {"-f", "1", "-l", "1", "-layout", pdfPath, "-"});
        const QString two = poppler("pdftotext", {"-f", "2", "-l", "2", "-layout", pdfPath, "-"});
        QVERIFY2(one.contains("Category: Youth/1") && one.contains("Page 1 of 2"), qPrintable(one));
        QVERIFY(one.contains("Łukasz") && !one.contains("Youth/2"));
        QVERIFY(!one.contains("0740") && !one.contains("@example.com"));
        QVERIFY2(two.contains("Category: Youth/2") && two.contains("No one yet.") && two.contains("Page 2 of 2"),
                 qPrintable(two));
    }

    // A category whose standings do not load writes nothing and says why.
    void exportAllCategoriesFailedLoad() {
        savePath = dir.filePath("failed load.csv");
        show("standings");
        QTRY_VERIFY(shownList() && button("exportAllCategoriesButton"));
        backend->queueReply("standings", {200, jsonBody(list(participants(2)))});
        backend->queueReply("standings", rawReply(500, "{}"));
        click(button("exportAllCategoriesButton"));
        QTRY_VERIFY(home->dialog("responseDialog"));
        QCOMPARE(home->takeMessage(), QString("Export failed!\nException: Server error"));
        QVERIFY(suggested.isEmpty());
        QVERIFY(!QFile::exists(savePath));
        // The shown list stays.
        QVERIFY(shownList());
        QCOMPARE(shownList()->rows()->rowCount(), 4);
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
        for (qsizetype row = 2; row < records.size(); ++row)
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
        QVERIFY(!text.contains("@example.com"));
        QVERIFY(!text.contains("+40"));
    }

    // The paper goes on a public notice board: each row shows rank, name
    // and the points or time, and no e-mail address, phone number or their
    // headings reach the printer. Read from what is drawn, page by page.
    void printedPagesCarryNoContacts_data() {
        QTest::addColumn<bool>("standings");
        QTest::addColumn<QString>("lastHeading");
        QTest::newRow("standings") << true << "Points";
        QTest::newRow("milestones reached") << false << "Time";
    }
    void printedPagesCarryNoContacts() {
        QFETCH(bool, standings);
        QFETCH(QString, lastHeading);
        const int count = 150;
        QList<Participant> participants;
        QList<MilestoneStanding> reachedBy;
        QStringList lasts;
        for (int i = 1; i <= count; ++i) {
            const QString email = QStringLiteral("climber%1@example.com").arg(i);
            const QString phone = QStringLiteral("+40 768 %1").arg(100000 + i);
            lasts << (standings ? QStringLiteral("%1 points").arg(2000 - i)
                                : QStringLiteral("2026-05-01 %1:%2").arg(10 + i / 60).arg(i % 60, 2, 10, QChar(u'0')));
            participants << Participant{QString::number(i), QString::number(70 + i), nameOf(i), email, phone,
                                        lasts.last()};
            reachedBy << MilestoneStanding{QString::number(i), QString::number(70 + i), nameOf(i), email, phone, "1",
                                           lasts.last()};
            lasts.last() = shownDate(lasts.last()); // a time reads as dates are read everywhere
        }
        Milestone milestone;
        milestone.name = "Five tops";
        const ResultsTable table =
            standings ? ResultsTable::ofStandings("Spring Cup", Category{"1", "42", "Youth", "", "", ""}, participants)
                      : ResultsTable::ofMilestone("Spring Cup", milestone, reachedBy);
        QBuffer unused;
        RecordedPages pages(&unused);
        const int painted = paintResultsPages(pages, table.madeAtTime(kMadeAt, kEventEnd));
        QVERIFY(painted >= 2);
        const QStringList pageTexts = pages.all().split(u'\f');
        QCOMPARE(pageTexts.size(), painted);
        for (const QString& page : pageTexts) {
            QVERIFY2(page.contains("Rank") && page.contains("Name") && page.contains(lastHeading), qPrintable(page));
            QVERIFY2(!page.contains("E-mail") && !page.contains("Phone"), qPrintable(page.left(300)));
            QVERIFY2(!page.contains("@") && !page.contains("+40") && !page.contains("768"), qPrintable(page.left(300)));
        }
        // Every row's rank, name and last text is there, in order.
        const QString all = pages.all();
        qsizetype at = 0;
        for (int i = 5; i <= count; ++i) {
            at = all.indexOf(QStringLiteral("%1\nClimber %1\n%2").arg(i).arg(lasts[i - 1]), at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("row %1").arg(i)));
        }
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
        const int pages = paintResultsPages(printer, table.madeAtTime(kMadeAt, kEventEnd));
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
            QVERIFY2(text.contains(QRegularExpression("Rank\\s+Name\\s+Points")), qPrintable(text.left(600)));
            QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
            // Every sheet says what it is, should it be pinned up alone.
            QVERIFY(text.contains("Provisional \u2013 Made 01.05.2026 14:30"));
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
    // A name wider than its column is cut with an ellipsis: the points
    // stay whole at the right edge.
    void printedLongTexts() {
        const QString name = "Maximiliana Alexandrescu-Wolkenstein von Hohenberg und Rosenthal-Schönfeld, "
                             "geborene Alexandrescu-Wolkenstein von Hohenberg und Rosenthal-Schönfeld";
        const QString email = "maximiliana.alexandrescu-wolkenstein.von.hohenberg@climbing-club-example.com";
        const Participant participant{"1", "71", name, email, "+40 740 000 000 ext. 12345", "1.234.567 pts"};
        const ResultsTable table =
            ResultsTable::ofStandings("Spring Cup", Category{"1", "42", "Youth", "", "", ""}, {participant});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QCOMPARE(paintResultsPages(printer, table.madeAtTime(kMadeAt, kEventEnd)), 1);
        const QString text = poppler("pdftotext", {"-layout", pdfPath, "-"});
        if (text.isNull())
            QSKIP("pdftotext is not installed: the printed texts were not read back");
        const QString line = text.split('\n').filter("Maximiliana").value(0);
        QVERIFY2(line.contains(QRegularExpression("^\\s*1\\s+Maximiliana Alex\\S*.*…\\s+1\\.234\\.567 pts$")),
                 qPrintable(line));
        QVERIFY2(line.trimmed().endsWith("1.234.567 pts"), qPrintable(line));
    }
};

QTEST_MAIN(TestResultsExport)
#include "test_results_export.moc"
