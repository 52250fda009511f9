#include "participant_detail_style.h"

#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QApplication>
#include <QLabel>

namespace participant_detail {

QFont roboto(qreal size, int weight) {
    return appFont(QStringLiteral("Roboto"), size, weight);
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, const QString& objectName) {
    return styledLabel(text, font, color, objectName);
}

ElidedLabel* elided(const QString& text, const QFont& font, const QColor& color, const QString& objectName) {
    auto* shown = new ElidedLabel(text);
    shown->setObjectName(objectName);
    shown->setFont(font);
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return shown;
}

QPixmap scaledAsset(const QString& path, int width, const QColor& tint) {
    QPixmap source = assetPixmap(path);
    if (source.isNull())
        return source;
    if (tint.isValid())
        source = tintedPixmap(source, tint);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap scaled = source.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace participant_detail
