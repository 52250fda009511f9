#include "app_icons.h"

#include "app_assets.h"

#include <QFontDatabase>
#include <QPainter>
#include <QtDebug>

namespace {

// The fonts named in app_icon_table.h.
const QString kFilled = QStringLiteral("Material Icons");
const QString kOutlined = QStringLiteral("Material Icons Outlined");

struct IconFontFile {
    const QString& family;
    const char* path;
};

const IconFontFile kIconFonts[] = {
    // Cut from assets/fonts/*.woff2 at build time to the glyphs of
    // app_icon_table.h (src/CMakeLists.txt); uncompressed, so nothing to
    // decode when they are registered or drawn.
    {kFilled, ":/assets/fonts/MaterialIcons-Subset.ttf"},
    {kOutlined, ":/assets/fonts/MaterialIconsOutlined-Subset.otf"},
};

// The glyphs are designed on a 24 unit em square that sits on the baseline
// (ascent = em, no descent), so a glyph drawn at pixel size s with its
// baseline at top + s fills the s x s square exactly.
bool registerIconFonts() {
    initAppAssets();
    bool allLoaded = true;
    for (const IconFontFile& file : kIconFonts) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.contains(file.family)) {
            qWarning().noquote() << "Icon font" << file.family << "could not be loaded from" << file.path << "(got"
                                 << families.join(QStringLiteral(", ")) + QStringLiteral("); its icons stay blank");
            allLoaded = false;
        }
    }
    return allLoaded;
}

} // namespace

AppIconGlyph appIconGlyph(AppIcon icon) {
    switch (icon) {
#define APP_ICON(name, font, glyphName, codePoint)                                                                     \
    case AppIcon::name:                                                                                                \
        return {k##font, QStringLiteral(glyphName), codePoint};
#include "app_icon_table.h"
#undef APP_ICON
    }
    return {kFilled, QString(), 0};
}

bool loadIconFonts() {
    static const bool loaded = registerIconFonts();
    return loaded;
}

void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& rect, const QColor& color) {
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

QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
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

QIcon appIcon(AppIcon icon, const QColor& color, int size) {
    QIcon result;
    result.addPixmap(appIconPixmap(icon, color, size, 1.0));
    result.addPixmap(appIconPixmap(icon, color, size, 2.0));
    return result;
}
