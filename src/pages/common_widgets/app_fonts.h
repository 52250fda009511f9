#pragma once

#include <QFont>
#include <QString>

// Registers every font file compiled into the application's resources
// (Roboto, Schoolbell, Antonio). Not needed before appFont(), which registers
// a family on its first use; useful to check them all at once. Returns true
// when every family resolved; logs one warning per family that did not load
// (the toolkit would otherwise fall back silently).
bool loadApplicationFonts();

// A font of `family` sized in device-independent pixels, e.g.
// appFont("Roboto", 14, QFont::DemiBold). Registers the family's files from
// the resources the first time it is asked for.
QFont appFont(const QString& family, qreal pixelSize, int weight = QFont::Normal);

// The application's text font: appFont("Roboto", pixelSize, weight).
QFont roboto(qreal pixelSize, int weight = QFont::Normal);
