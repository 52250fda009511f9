#include "participant_detail_style.h"

#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QApplication>

namespace participant_detail {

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
