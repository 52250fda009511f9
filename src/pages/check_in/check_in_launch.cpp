#include "check_in_launch.h"

#include "BO/ordered_json.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Numbers the windows this process opened, for the window's own use.
qint64 nextCheckInWindowNumber() {
    static qint64 number = 0;
    return ++number;
}

} // namespace

QString checkInWindowArgument(const QString& eventId, const User& user, const EventDetails& eventDetails) {
    return OrderedJsonObject()
        .add(QStringLiteral("eventId"), eventId)
        .add(QStringLiteral("authToken"), QString())
        .add(QStringLiteral("userId"), user.userId)
        .add(QStringLiteral("eventDetails"), eventDetails.toJson())
        .toText();
}

QStringList checkInWindowArguments(qint64 windowNumber, const QString& argumentText) {
    return {QLatin1String(checkInWindowFlag), QString::number(windowNumber), argumentText};
}

std::optional<qint64> launchCheckInWindow(const QString& program, const QString& eventId, const User& user,
                                          const EventDetails& eventDetails) {
    const QStringList arguments =
        checkInWindowArguments(nextCheckInWindowNumber(), checkInWindowArgument(eventId, user, eventDetails));
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid))
        return std::nullopt;
    return pid;
}

bool openCheckInWindow(const QString& eventId, const User& user, const EventDetails& eventDetails) {
    if (launchCheckInWindow(QCoreApplication::applicationFilePath(), eventId, user, eventDetails))
        return true;
    qWarning().noquote() << "The check-in window could not be started";
    return false;
}

namespace {
CheckInWindowOpener& currentCheckInWindowOpener() {
    static CheckInWindowOpener opener = openCheckInWindow;
    return opener;
}
} // namespace

CheckInWindowOpener setCheckInWindowOpener(CheckInWindowOpener opener) {
    CheckInWindowOpener previous = std::move(currentCheckInWindowOpener());
    currentCheckInWindowOpener() = opener ? std::move(opener) : CheckInWindowOpener(openCheckInWindow);
    return previous;
}

bool startCheckInWindow(const QString& eventId, const User& user, const EventDetails& eventDetails) {
    return currentCheckInWindowOpener()(eventId, user, eventDetails);
}

std::optional<CheckInWindowStart> readCheckInWindowStart(const QStringList& arguments, QString* error) {
    const auto fail = [error](const QString& text) -> std::optional<CheckInWindowStart> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (arguments.size() < 2)
        return fail(QStringLiteral("a check-in window needs a window number and an argument text"));

    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    CheckInWindowStart start;
    bool isNumber = decimal.match(arguments[0]).hasMatch();
    if (isNumber)
        start.windowNumber = arguments[0].toLongLong(&isNumber, 10);
    if (!isNumber)
        return fail(QStringLiteral("the window number is not a decimal integer"));

    const QString& text = arguments[1];
    if (!text.isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return fail(QStringLiteral("the window's argument text is not a JSON object"));
        start.arguments = document.object();
    }
    return start;
}
