#include "pages/scoreboard/scoreboard_launch.h"

#include "BO/json_read.h"
#include "BO/ordered_json.h"
#include "network/backend_settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>

QByteArray writeScoreboardHandover(const User& user, const GymEvent& event) {
    // The serialized user is parsed again so that it nests as an object; added as text it would
    // become a quoted string, which the reader rejects.
    const QJsonObject stored = QJsonDocument::fromJson(user.serialize().toUtf8()).object();
    return OrderedJsonObject()
        .add(QStringLiteral("user"), stored)
        .add(QStringLiteral("eventId"), event.id)
        .add(QStringLiteral("eventName"), event.name)
        .add(QStringLiteral("badge"), event.badge)
        .toText()
        .toUtf8();
}

// Returns nothing on bad input and puts the reason in `error`, which may be null. The checks run
// from the outside in: empty text, JSON syntax, user, then the event's fields.
std::optional<ScoreboardHandover> readScoreboardHandover(const QByteArray& text, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<ScoreboardHandover> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Input of nothing but whitespace, such as a lone newline, counts as empty too.
    if (text.trimmed().isEmpty())
        return fail(QStringLiteral("the scoreboard reads who is signed in from its standard input, which was empty"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Both tests are needed: "[]" parses without an error but is not an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return fail(QStringLiteral("the scoreboard's standard input is not a JSON object"));
    const QJsonObject json = document.object();
    try {
        ScoreboardHandover handover;
        const QJsonValue user = json.value(QStringLiteral("user"));
        if (!user.isObject())
            return fail(QStringLiteral("the scoreboard's standard input names no user"));
        // Turned back into text because deserialize takes a string. A std::exception thrown here
        // or by the field reads below ends in the catch, with one message for them all.
        handover.user = User::deserialize(QString::fromUtf8(QJsonDocument(user.toObject()).toJson()));
        handover.eventId = requireString(json, QStringLiteral("eventId"));
        handover.eventName = requireString(json, QStringLiteral("eventName"));
        handover.badge = requireString(json, QStringLiteral("badge"));
        // Only the event's id must be non-empty; an empty name or badge is accepted.
        if (handover.eventId.isEmpty())
            return fail(QStringLiteral("the scoreboard's standard input names no event"));
        return handover;
    } catch (const std::exception&) {
        return fail(QStringLiteral("the scoreboard's standard input lacks a field or has one of the wrong type"));
    }
}

QStringList scoreboardArguments(int refreshSeconds, int rotateSeconds, int pageSeconds) {
    QStringList arguments{QLatin1String(scoreboardFlag)};
    arguments << QStringLiteral("--refresh-seconds") << QString::number(refreshSeconds);
    arguments << QStringLiteral("--rotate-seconds") << QString::number(rotateSeconds);
    arguments << QStringLiteral("--page-seconds") << QString::number(pageSeconds);
    arguments << QStringLiteral("--backend-host") << backendHost();
    for (const QString& file : trustedCaFiles())
        arguments << QStringLiteral("--ca-file") << file;
    return arguments;
}

std::optional<qint64> launchScoreboard(const QString& program, const User& user, const GymEvent& event,
                                       int refreshSeconds, int rotateSeconds, int pageSeconds) {
    // Not parented and never deleted while the scoreboard runs: deleting a
    // QProcess ends its program, and the scoreboard stays on the projector
    // when the main window closes. Its output goes where ours goes, so no
    // pipe but the input one is left to fill.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(scoreboardArguments(refreshSeconds, rotateSeconds, pageSeconds));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError failure) {
        if (failure == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
    if (!process->waitForStarted()) {
        qWarning().noquote() << "The scoreboard could not be started:" << process->errorString();
        return std::nullopt;
    }
    QByteArray handover = writeScoreboardHandover(user, event);
    handover.append('\n');
    process->write(handover);
    process->waitForBytesWritten();
    process->closeWriteChannel();
    return process->processId();
}

bool openScoreboard(const User& user, const GymEvent& event) {
    if (launchScoreboard(QCoreApplication::applicationFilePath(), user, event))
        return true;
    qWarning().noquote() << "The scoreboard could not be started";
    return false;
}

namespace {
// Created on first use and returned by reference, so setScoreboardOpener can assign through it.
ScoreboardOpener& currentScoreboardOpener() {
    static ScoreboardOpener opener = openScoreboard;
    return opener;
}
} // namespace

// Returns the opener that was in use, so that the caller can put it back later. An empty `opener`
// restores openScoreboard, which keeps startScoreboard from calling an empty function.
ScoreboardOpener setScoreboardOpener(ScoreboardOpener opener) {
    ScoreboardOpener previous = std::move(currentScoreboardOpener());
    currentScoreboardOpener() = opener ? std::move(opener) : ScoreboardOpener(openScoreboard);
    return previous;
}

bool startScoreboard(const User& user, const GymEvent& event) {
    return currentScoreboardOpener()(user, event);
}
