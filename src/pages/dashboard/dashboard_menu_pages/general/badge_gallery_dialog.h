#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class GeneralPageCubit;

// The gallery of badges over the window of `context`: a loading view, then
// the upload tile and one cell per badge on the backend, or "Failed to load
// data"; every view has the close control. Choosing a badge sets it and
// closes the gallery; the upload tile asks for a picture, uploads it, says
// how it went and closes the gallery. Completes when the gallery has closed.
QCoro::Task<> dialogGalery(QWidget* context, std::shared_ptr<GeneralPageCubit> cubit);
