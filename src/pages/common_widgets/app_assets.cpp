/*
 * Registers the compiled-in resources, loads images from them and recolours them. assetPixmap
 * registers before it loads, so callers need no set-up call.
 */
#include "app_assets.h"

#include <QPainter>

// Q_INIT_RESOURCE must be used outside of any namespace.
static void initAssetsResource() {
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(icon_fonts); // built from assets/fonts, see src/CMakeLists.txt
}

void initAppAssets() {
    // The static's initialiser runs once, so later calls do nothing.
    static const bool done = [] {
        initAssetsResource();
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap assetPixmap(const QString& path) {
    initAppAssets();
    // "assets/a.png" and "/assets/a.png" both become ":/assets/a.png"; a path starting with ":" is
    // kept.
    QString resource = path;
    if (!resource.startsWith(QLatin1Char(':')))
        resource = QStringLiteral(":/") + (resource.startsWith(QLatin1Char('/')) ? resource.mid(1) : resource);
    return QPixmap(resource);
}

QPixmap tintedPixmap(const QPixmap& source, const QColor& color) {
    if (source.isNull())
        return source;
    QPixmap result(source.size());
    result.setDevicePixelRatio(source.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, source);
    // SourceIn takes the colour from the fill and scales it by the alpha already drawn, so
    // transparent pixels stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), source.size()), color);
    return result;
}
