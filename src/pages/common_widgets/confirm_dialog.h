#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// A yes/no question, 300 x 150, over the window of `context`. Completes with
// true for "Yes" and false for "No" or any other way of closing it; clicks
// beside the box do nothing.
QCoro::Task<bool> confirmDialog(QWidget* context, QString text);

// A yes/no question with a title and a second line in a box of the caller's
// size. Completes with false at once, opening nothing, when `context` is gone
// or no longer shown.
QCoro::Task<bool> confirmDialogDoubleText(QWidget* context, QString title, QString subtitle, double width,
                                          double height);
