#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// Icons drawn from the Material Icons fonts (filled and outlined), so every
// icon can take any colour and size. app_icon_table.h lists them with their
// glyphs; only those glyphs of the two fonts are shipped.
enum class AppIcon {
#define APP_ICON(name, font, glyphName, codePoint) name,
#include "app_icon_table.h"
#undef APP_ICON
};

// How many icons there are; AppIcon(0) .. AppIcon(kAppIconCount - 1).
inline constexpr int kAppIconCount = 0
#define APP_ICON(name, font, glyphName, codePoint) +1
#include "app_icon_table.h"
#undef APP_ICON
    ;

// Which glyph draws an icon: the font family, the glyph's ligature name and
// its code point in that font.
struct AppIconGlyph {
    QString family;
    QString ligature;
    char32_t codePoint;
};
AppIconGlyph appIconGlyph(AppIcon icon);

// Registers the two icon fonts from the application's resources. Done on the
// first icon drawn (the first screen has no icon); call it earlier only to
// load them ahead of time. Returns false,
// after one warning per family, when a font did not provide its family.
bool loadIconFonts();

// Paints `icon` centred in the largest square inside `rect`, in `color`.
// Draws nothing when its font is missing (already warned about).
void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& rect, const QColor& color);

// The icon as a square pixmap of `size` device-independent pixels, for the
// given device pixel ratio.
QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// The icon tinted in `color`, with pixmaps at `size` for 1x and 2x screens.
QIcon appIcon(AppIcon icon, const QColor& color, int size = 24);
