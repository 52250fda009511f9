#include "export/results_table.h"

#include "BO/dates.h"
#include "cubits/dashboard/check_in/event_status.h"

#include <QRegularExpression>

ResultsTable ResultsTable::ofStandings(const QString& eventName, const Category& category,
                                       const QList<Participant>& participants) {
    ResultsTable table{eventName,
                       QStringLiteral("Category"),
                       category.name,
                       QStringLiteral("Points"),
                       QStringLiteral("Points (number)"),
                       {}};
    table.rows.reserve(participants.size());
    for (const Participant& participant : participants)
        table.rows << ParticipantRow::of(participant);
    return table;
}

ResultsTable ResultsTable::ofMilestone(const QString& eventName, const Milestone& milestone,
                                       const QList<MilestoneStanding>& standings) {
    // The empty fifth value is numberHeading, so milestone tables get no number column.
    ResultsTable table{eventName, QStringLiteral("Milestone"), milestone.name, QStringLiteral("Time"), {}, {}};
    table.rows.reserve(standings.size());
    for (const MilestoneStanding& standing : standings)
        table.rows << ParticipantRow::of(standing);
    return table;
}

ResultsTable ResultsTable::madeAtTime(const QDateTime& now, const QDateTime& eventEnd) const {
    ResultsTable stamped = *this;
    stamped.madeAt = now;
    // The start does not matter here: before it nothing is final either.
    stamped.final = eventStatusAt(QDateTime(), eventEnd, now) == EventStatus::eventClosed;
    return stamped;
}

QString ResultsTable::statusText() const {
    return final ? QStringLiteral("Final") : QStringLiteral("Provisional");
}

QString ResultsTable::madeText() const {
    return QStringLiteral("Made ") + madeAt.toString(QLatin1String(roDateFormat));
}

QString ResultsTable::listLine() const {
    return listKind + QStringLiteral(": ") + listName;
}

QList<QStringList> ResultsTable::stampLines(const QString& list) const {
    return {{eventName, list, statusText(), madeText()}};
}

QStringList ResultsTable::headings() const {
    QStringList headings{QStringLiteral("Rank"), QStringLiteral("Name"), QStringLiteral("E-mail"),
                         QStringLiteral("Phone"), lastHeading};
    if (!numberHeading.isEmpty())
        headings << numberHeading;
    return headings;
}

QList<QStringList> ResultsTable::records() const {
    QList<QStringList> lines = stampLines(listLine());
    lines.reserve(rows.size() + resultsHeadLines);
    lines << headings();
    for (const ParticipantRow& row : rows) {
        QStringList line = row.shownTexts();
        if (!numberHeading.isEmpty())
            line << pointsNumber(row.last);
        lines << line;
    }
    return lines;
}

QList<QStringList> allCategoriesRecords(const QList<ResultsTable>& tables) {
    if (tables.isEmpty())
        return {};
    const ResultsTable& first = tables.first();
    QList<QStringList> lines = first.stampLines(allCategoriesText);
    lines << (QStringList{first.listKind} + first.headings());
    for (const ResultsTable& table : tables) {
        // Skips the table's own stamp and heading lines.
        const QList<QStringList> own = table.records();
        for (qsizetype i = resultsHeadLines; i < own.size(); ++i)
            lines << (QStringList{table.listName} + own.at(i));
    }
    return lines;
}

// Splits the leading figure into digit runs and the marks between them, then decides what the
// marks mean. "1.234,5 pts" gives runs 1, 234, 5 and marks "." and ","; the marks differ, so 5
// becomes the decimals, 1 and 234 pass as grouped, and the result is "1234.5".
QString pointsNumber(const QString& pointsText) {
    // A sign, then runs of digits with one mark between runs: "1.234,5".
    static const QRegularExpression figure(QStringLiteral("^\\s*([+-]?)([0-9]+(?:[.,' \\x{00A0}\\x{202F}][0-9]+)*)"));
    const QRegularExpressionMatch found = figure.match(pointsText);
    if (!found.hasMatch())
        return {};
    const QString sign = found.captured(1) == u'-' ? QStringLiteral("-") : QString();
    const QString body = found.captured(2);

    QStringList runs;
    QList<QChar> marks;
    QString run;
    for (const QChar c : body) {
        if (c >= u'0' && c <= u'9') {
            run += c;
        } else {
            runs << std::exchange(run, {});
            marks << c;
        }
    }
    // The last run has no mark after it, so there is one run more than there are marks.
    runs << run;

    // A whole number grouped in thousands: one mark throughout, 1 to 3
    // digits first (not a leading 0) and 3 in every later group.
    const auto grouped = [](const QStringList& runs, const QList<QChar>& marks) {
        if (runs.size() == 1)
            return true;
        if (runs.front().size() > 3 || runs.front().startsWith(u'0'))
            return false;
        for (const QChar mark : marks)
            if (mark != marks.front())
                return false;
        for (qsizetype i = 1; i < runs.size(); ++i)
            if (runs.at(i).size() != 3)
                return false;
        return true;
    };
    // A single run returns here, so past this point there is at least one mark and marks.back() is
    // valid. "0.125" goes on because of its leading 0, and "1234.567" because its first run is too
    // long.
    if (grouped(runs, marks))
        return sign + runs.join(QString());
    // Otherwise a last "." or "," starts the decimals of a number that is
    // whole or grouped before it.
    const QChar last = marks.back();
    if (last != u'.' && last != u',')
        return {};
    const QString decimals = runs.takeLast();
    marks.removeLast();
    // "1,2,3" ends here: without the 3, the runs 1 and 2 are still not a grouped number.
    if (!grouped(runs, marks))
        return {};
    return sign + runs.join(QString()) + u'.' + decimals;
}
