#include "waiting_lines.h"

#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "pages/common_widgets/confirm_dialog.h"

QString waitingLinesText(const QStringList& names) {
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return QStringLiteral("1 line waiting to send: %1. It goes by itself once the server answers.")
            .arg(names.first());
    return QStringLiteral("%1 lines waiting to send: %2. They go by themselves once the server answers.")
        .arg(names.size())
        .arg(names.join(QStringLiteral(", ")));
}

QCoro::Task<bool> mayCloseWithWaitingLines(QPointer<QWidget> context, QList<WaitingCardLine> lines) {
    if (lines.isEmpty())
        co_return true;
    if (!context)
        co_return false;
    const QString title = lines.size() == 1
                              ? QStringLiteral("1 scorecard line is still waiting to be sent.")
                              : QStringLiteral("%1 scorecard lines are still waiting to be sent.").arg(lines.size());
    const QString subtitle =
        QStringLiteral("They stay on this computer and go once the server answers, also after a new start of "
                       "Topout. Close anyway?");
    co_return co_await confirmDialogDoubleText(context, title, subtitle, 420, 220);
}
