#pragma once

#include <QFont>
#include <QString>

// Registers the font files compiled into the application's resources
// (Roboto, Schoolbell, Antonio). Call once after the QApplication exists.
// Returns true when every family resolved; logs one warning per family that
// did not load (the toolkit would otherwise fall back silently).
bool loadApplicationFonts();

// A font of `family` sized in device-independent pixels, e.g.
// appFont("Roboto", 14, QFont::DemiBold).
QFont appFont(const QString& family, qreal pixelSize, int weight = QFont::Normal);
