#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class RoutesPageCubit;

// "Batch fill points", opened from the routes table over `page`: one row
// per hold colour with its top and flash points, starting from the values
// applied last (on this computer, for any event). Apply stores them, closes
// the dialog and sets the points of every colour whose two values are given,
// colour by colour; a colour that fails stops the fill and is named in a
// message. The cross closes it and drops what was typed. When the routes
// page is not loaded, the dialog only says "Failed to load data". Completes
// when the dialog has closed and the fill it started, if any, has ended.
QCoro::Task<> batchFillPointsDialog(QPointer<QWidget> page, std::shared_ptr<RoutesPageCubit> cubit);
