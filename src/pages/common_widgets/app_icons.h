#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// Icons drawn from the Material Icons fonts (filled and outlined), so every
// icon can take any colour and size. The comment names the glyph.
enum class AppIcon {
    Check,        // check
    Cross,        // close, also the close control
    Cancel,       // cancel: x in a filled circle
    Eye,          // visibility
    EyeOff,       // visibility_off
    Email,        // mail, outlined
    Key,          // vpn_key
    Logout,       // logout
    Person,       // person
    Add,          // add
    Edit,         // edit: pencil
    Delete,       // delete, outlined: bin
    Save,         // save: floppy disk
    Menu,         // menu: three bars
    ArrowDropDown,// arrow_drop_down: small filled triangle
    ChevronDown,  // expand_more
    Pause,        // pause
    PlayOutline,  // play_circle_outline
    GridView,     // grid_view
    RotateLeft,   // rotate_left
    Calendar,     // calendar_today
    BrokenImage,  // broken_image
    Flash,        // flash_on: lightning bolt
    CheckCircle,  // check_circle
    CircleOutline,// circle, outlined: a ring
};

// Which glyph draws an icon: the font family, the glyph's ligature name and
// its code point in that font.
struct AppIconGlyph {
    QString family;
    QString ligature;
    char32_t codePoint;
};
AppIconGlyph appIconGlyph(AppIcon icon);

// Registers the two icon fonts from the application's resources. Done on the
// first icon drawn (decoding the fonts is not free, and the first screen has
// no icon); call it earlier only to load them ahead of time. Returns false,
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
