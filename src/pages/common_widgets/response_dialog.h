#pragma once

#include "cubits/change_result.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// A short message, 300 x `height`, over the window of `context`, with a
// button reading "OK (2)", then "OK (1)"; the dialog closes itself two
// seconds after it opened, or at once when the button is pressed. Completes
// when the dialog has closed.
QCoro::Task<> responseDialog(QWidget* context, QString message, double height);

// The same message box with a plain "OK" and no countdown: it stays until
// it is dismissed, for what must not be missed on a busy desk.
QCoro::Task<> lastingResponseDialog(QWidget* context, QString message, double height);

// Says what became of a save that was not done, in a lasting response dialog over
// the window of `context`: "Saving failed!" and the failure's text, or
// "Saving failed!" and the refusal's "msg" (that the server refused the
// changes when it gave none). Shows nothing
// for a save that was done. The edits stay where they are in every case.
QCoro::Task<> reportSaveOutcome(QWidget* context, ChangeResult result);
