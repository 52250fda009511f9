#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// A short choice over the window of `context`: `title`, one button per entry
// of `items` in their order, and "Cancel". Completes with the index of the
// entry picked (click, or Enter or Space on it; the first one has the focus),
// or nothing for "Cancel", Escape or the dialog going away. Opens nothing and
// completes with nothing when `context` is gone or `items` is empty.
QCoro::Task<std::optional<int>> pickFromList(QWidget* context, QString title, QStringList items);
