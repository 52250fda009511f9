#pragma once

#include <QList>
#include <QLocale>

// The locale of the main window and of the date pickers.
const QLocale& globalLocale();

// Locale resolution of the main window: the first supported locale whose
// language and country equal the system's, else globalLocale.
QLocale resolveLocale(const QLocale& system, const QList<QLocale>& supported);
