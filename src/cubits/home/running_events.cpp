#include "running_events.h"

#include "BO/dates.h"

#include <algorithm>

QList<GymEvent> runningEvents(const QList<GymEvent>& events, const QDateTime& now) {
    QList<GymEvent> running;
    for (const GymEvent& event : events) {
        const QDateTime start = readDate(event.startDate);
        const QDateTime end = readDate(event.endDate);
        if (start.isValid() && end.isValid() && start <= now && now < end)
            running << event;
    }
    return running;
}

QList<GymEvent> scoreboardEvents(const QList<GymEvent>& events, const QDateTime& now) {
    const QDateTime today(now.date(), QTime(0, 0));
    const QDateTime afterLastDay(now.date().addDays(scoreboardDaysAhead + 1), QTime(0, 0));
    struct Dated {
        GymEvent event;
        QDateTime start;
        QDateTime end;
    };
    QList<GymEvent> running;
    QList<Dated> coming;
    QList<Dated> ended;
    for (const GymEvent& event : events) {
        const QDateTime start = readDate(event.startDate);
        const QDateTime end = readDate(event.endDate);
        if (!start.isValid() || !end.isValid() || end < start)
            continue;
        if (start >= afterLastDay || end <= today)
            continue;
        if (start <= now && now < end)
            running << event;
        else if (now < start)
            coming << Dated{event, start, end};
        else
            ended << Dated{event, start, end};
    }
    std::stable_sort(coming.begin(), coming.end(), [](const Dated& a, const Dated& b) { return a.start < b.start; });
    std::stable_sort(ended.begin(), ended.end(), [](const Dated& a, const Dated& b) { return a.end > b.end; });
    for (const Dated& dated : coming)
        running << dated.event;
    for (const Dated& dated : ended)
        running << dated.event;
    return running;
}

QString scoreboardEventText(const GymEvent& event, const QDateTime& now) {
    const QDateTime start = readDate(event.startDate);
    const QDateTime end = readDate(event.endDate);
    const QString shown = QLatin1String(roDateFormat);
    QString when;
    if (now < start)
        when = QStringLiteral("starts ") + start.toString(shown);
    else if (now < end)
        when = QStringLiteral("running now");
    else
        when = QStringLiteral("ended ") + end.toString(shown);
    QString text = event.name + QStringLiteral(" \u2013 ") + when;
    if (event.published != u"1")
        text += QStringLiteral(" \u2013 not published");
    return text;
}
