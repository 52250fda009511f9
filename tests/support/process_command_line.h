#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// The command line of a running process as /proc shows it to every local
// user (Linux only): the raw text and its arguments split at the NULs.
struct CommandLine {
    QByteArray raw;
    QList<QByteArray> arguments;
};

// A process just started may not have reached its own program yet (a slow,
// sanitized start): reads its command line until `started` accepts the
// arguments, or for at most five seconds; gives the last one read.
CommandLine readCommandLineOnceStarted(qint64 pid, const std::function<bool(const QList<QByteArray>&)>& started);
