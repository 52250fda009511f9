#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// A date picker and a time picker, each opening on the value given: the
// shapes of the two dialogs below. A page that asks for a day or a time
// holds them as values, so that it can be given others and tests need not
// drive the dialogs.
using DatePicker = std::function<QCoro::Task<std::optional<QDate>>(QWidget* context, QDate initial)>;
using TimePicker = std::function<QCoro::Task<std::optional<QTime>>(QWidget* context, QString title, QTime initial)>;

// A calendar over the window of `context`: `initial` chosen at first (today
// when it is not a valid day), days from 1 January 1940 to 1 January 2101,
// in the application's locale. The picked day, or nothing when cancelled.
QCoro::Task<std::optional<QDate>> showDatePickerFunction(QWidget* context, QDate initial);
// A 24-hour time picker over the window of `context` with `title` as its help
// text, `initial` (the current hour and minute when it is not a valid time)
// at first, the time field taking the keyboard. The picked time, or nothing.
QCoro::Task<std::optional<QTime>> showTimePickerFunction(QWidget* context, QString title, QTime initial);
