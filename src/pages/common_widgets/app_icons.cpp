#include "app_icons.h"

#include "app_assets.h"

#include <QFontDatabase>
#include <QPainter>
#include <QtDebug>

namespace {

const QString kFilled = QStringLiteral("Material Icons");
const QString kOutlined = QStringLiteral("Material Icons Outlined");

struct IconFontFile {
    const QString& family;
    const char* path;
};

const IconFontFile kIconFonts[] = {
    {kFilled, ":/assets/fonts/MaterialIcons-Regular.woff2"},
    {kOutlined, ":/assets/fonts/MaterialIconsOutlined-Regular.woff2"},
};

// The glyphs are designed on a 24 unit em square that sits on the baseline
// (ascent = em, no descent), so a glyph drawn at pixel size s with its
// baseline at top + s fills the s x s square exactly.
bool registerIconFonts()
{
    initAppAssets();
    bool allLoaded = true;
    for (const IconFontFile& file : kIconFonts) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.contains(file.family)) {
            qWarning().noquote() << "Icon font" << file.family << "could not be loaded from" << file.path
                                 << "(got" << families.join(QStringLiteral(", ")) + QStringLiteral("); its icons stay blank");
            allLoaded = false;
        }
    }
    return allLoaded;
}

} // namespace

AppIconGlyph appIconGlyph(AppIcon icon)
{
    switch (icon) {
    case AppIcon::Check: return {kFilled, QStringLiteral("check"), 0xe5ca};
    case AppIcon::Cross: return {kFilled, QStringLiteral("close"), 0xe5cd};
    case AppIcon::Cancel: return {kFilled, QStringLiteral("cancel"), 0xe5c9};
    case AppIcon::Eye: return {kFilled, QStringLiteral("visibility"), 0xe8f4};
    case AppIcon::EyeOff: return {kFilled, QStringLiteral("visibility_off"), 0xe8f5};
    case AppIcon::Email: return {kOutlined, QStringLiteral("mail"), 0xe158};
    case AppIcon::Key: return {kFilled, QStringLiteral("vpn_key"), 0xe0da};
    case AppIcon::Logout: return {kFilled, QStringLiteral("logout"), 0xe9ba};
    case AppIcon::Person: return {kFilled, QStringLiteral("person"), 0xe7fd};
    case AppIcon::Add: return {kFilled, QStringLiteral("add"), 0xe145};
    case AppIcon::Edit: return {kFilled, QStringLiteral("edit"), 0xe3c9};
    case AppIcon::Delete: return {kOutlined, QStringLiteral("delete"), 0xe872};
    case AppIcon::Save: return {kFilled, QStringLiteral("save"), 0xe161};
    case AppIcon::Menu: return {kFilled, QStringLiteral("menu"), 0xe5d2};
    case AppIcon::ArrowDropDown: return {kFilled, QStringLiteral("arrow_drop_down"), 0xe5c5};
    case AppIcon::ChevronDown: return {kFilled, QStringLiteral("expand_more"), 0xe5cf};
    case AppIcon::Pause: return {kFilled, QStringLiteral("pause"), 0xe034};
    case AppIcon::PlayOutline: return {kFilled, QStringLiteral("play_circle_outline"), 0xe039};
    case AppIcon::GridView: return {kFilled, QStringLiteral("grid_view"), 0xe9b0};
    case AppIcon::RotateLeft: return {kFilled, QStringLiteral("rotate_left"), 0xe419};
    case AppIcon::Calendar: return {kFilled, QStringLiteral("calendar_today"), 0xe935};
    case AppIcon::BrokenImage: return {kFilled, QStringLiteral("broken_image"), 0xe3ad};
    case AppIcon::Flash: return {kFilled, QStringLiteral("flash_on"), 0xe3e7};
    case AppIcon::CheckCircle: return {kFilled, QStringLiteral("check_circle"), 0xe86c};
    case AppIcon::CircleOutline: return {kOutlined, QStringLiteral("circle"), 0xef4a};
    }
    return {kFilled, QString(), 0};
}

bool loadIconFonts()
{
    static const bool loaded = registerIconFonts();
    return loaded;
}

void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& rect, const QColor& color)
{
    if (!loadIconFonts())
        return;
    const AppIconGlyph glyph = appIconGlyph(icon);
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0 || glyph.codePoint == 0)
        return;

    QFont font(glyph.family);
    font.setPixelSize(qMax(1, qRound(side)));
    // Never borrow a glyph from another font: a missing glyph stays blank.
    font.setStyleStrategy(QFont::NoFontMerging);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    const qreal scale = side / font.pixelSize(); // corrects the rounding of the pixel size
    painter.translate(rect.center().x() - side / 2, rect.center().y() + side / 2);
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, 0), QString::fromUcs4(&glyph.codePoint, 1));
    painter.restore();
}

QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintAppIcon(painter, icon, QRectF(0, 0, side, side), color);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon appIcon(AppIcon icon, const QColor& color, int size)
{
    QIcon result;
    result.addPixmap(appIconPixmap(icon, color, size, 1.0));
    result.addPixmap(appIconPixmap(icon, color, size, 2.0));
    return result;
}
