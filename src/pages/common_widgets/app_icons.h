#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// Line icons drawn in code, so every icon can take any colour and size.
// Each is designed on a 24 x 24 grid with some padding, like common icon fonts.
enum class AppIcon {
    Check,        // check mark
    Cross,        // x, also the close control
    Cancel,       // x in a circle
    Eye,          // open eye
    EyeOff,       // crossed-out eye
    Email,        // envelope outline
    Key,
    Logout,       // exit: door frame with an arrow leaving it
    Person,
    Add,          // plus
    Edit,         // pencil
    Delete,       // bin
    Save,         // floppy disk
    Menu,         // three bars
    ArrowDropDown,// small filled triangle pointing down
    ChevronDown,
    Pause,
    PlayOutline,  // play arrow in a circle outline
    GridView,     // four squares
    RotateLeft,   // counter-clockwise arrow
    Calendar,
    BrokenImage,
    Flash,        // lightning bolt
    CheckCircle,  // check in a filled circle
    CircleOutline,
};

// Paints `icon` into `rect` (scaled from the 24 grid) in `color`.
void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& rect, const QColor& color);

// The icon as a square pixmap of `size` device-independent pixels, for the
// given device pixel ratio.
QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// The icon tinted in `color`, with pixmaps at `size` for 1x and 2x screens.
QIcon appIcon(AppIcon icon, const QColor& color, int size = 24);
