#pragma once

#include "BO/category.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class StandingsPageCubit;

// "Add participant" at the desk, over the window of `context`: name,
// e-mail (which may stay empty), phone and category (`shown` chosen at
// first). "Add" signs the
// walk-in up through the standings' state holder, which reloads the
// standings; the dialog then stays open with empty fields, says "Added
// <name> to <category>" and puts the keyboard on the name, so that a queue
// goes quickly. A full category, or an e-mail already registered for
// someone else, is asked about ("Register anyway") and sent again on a yes.
// A refusal says the backend's reason and keeps what was typed, until a
// field or the category changes; a backend without desk registration says so. Closes on "Close",
// Escape, or when `context` goes. Completes when closed.
QCoro::Task<> deskRegistrationDialog(QPointer<QWidget> context, std::shared_ptr<StandingsPageCubit> cubit,
                                     QList<Category> categories, Category shown);
