#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// A short message, 300 x `height`, over the window of `context`, with a
// button reading "OK (2)", then "OK (1)"; the dialog closes itself two
// seconds after it opened, or at once when the button is pressed. Completes
// when the dialog has closed.
QCoro::Task<> responseDialog(QWidget* context, QString message, double height);
