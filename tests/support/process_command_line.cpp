#include "process_command_line.h"

#include <QFile>
#include <QTest>

CommandLine readCommandLineOnceStarted(qint64 pid, const std::function<bool(const QList<QByteArray>&)>& started) {
    CommandLine read;
    (void)QTest::qWaitFor([&] {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        read.raw = file.readAll();
        read.arguments = read.raw.split('\0');
        if (!read.arguments.isEmpty() && read.arguments.last().isEmpty())
            read.arguments.removeLast();
        return started(read.arguments);
    });
    return read;
}
