#pragma once

#include "activity/activity_log.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

// What the desk is told of scorecard lines that wait to be sent: "2 lines
// waiting to send: Boulder 3 (top), Boulder 5 (flash). They go by themselves
// once the server answers."
QString waitingLinesText(const QStringList& names);

// Before closing the card, the dashboard or the application: true at once
// when `lines` is empty; else asks over `context` whether to close with
// them still waiting (they stay on this computer and go later), true for
// "Yes".
QCoro::Task<bool> mayCloseWithWaitingLines(QPointer<QWidget> context, QList<WaitingCardLine> lines);
