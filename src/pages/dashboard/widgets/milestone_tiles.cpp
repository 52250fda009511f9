#include "milestone_tiles.h"

#include "network/image_loader.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/participant_detail_style.h"

#include <QAccessibleWidget>
#include <QLabel>

#include <algorithm>

namespace participant_detail {

MilestoneTile::MilestoneTile(const MilestoneParticipantDetail& milestone, int index, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("milestoneTile") + QString::number(index));
    setFixedSize(kTileSize, kTileSize);
    const QString threshold = formatParameter(milestone.parameter);
    setAccessibleName(milestone.milestoneName + QStringLiteral(", ") + threshold);
    auto* image = new NetworkImage(this);
    image->setObjectName(QStringLiteral("milestoneImage") + QString::number(index));
    image->setFit(NetworkImage::Fit::contain);
    image->setFallbackColor(kBrokenImageSquare);
    image->setFallbackIcon(AppIcon::BrokenImage, 40, Qt::gray);
    image->setGeometry(rect());
    image->setUrl(uploadsUrl(QStringLiteral("milestones"), milestone.image));
    const bool disabled = milestone.image.contains(QLatin1String("disabled"));
    QFont font = appFont(QStringLiteral("Antonio"), 20, QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    auto* text = styledLabel(threshold, font, disabled ? kDisabledText : QColor(Qt::black),
                             QStringLiteral("milestoneParameter") + QString::number(index));
    text->setParent(this);
    text->setContentsMargins(8, 4, 8, 4);
    text->adjustSize();
    text->move((kTileSize - text->width()) / 2, kTileSize - 45 - text->height());
}

QAccessibleInterface* milestoneTileAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(MilestoneTile::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

void TileFlow::add(QWidget* tile) {
    tile->setParent(this);
    tiles_ << tile;
    place();
}

int TileFlow::heightForWidth(int width) const {
    const int perLine = tilesPerLine(width);
    const int lines = (int(tiles_.size()) + perLine - 1) / perLine;
    return lines == 0 ? 0 : lines * kTileSize + (lines - 1) * kTileGap;
}

QSize TileFlow::sizeHint() const {
    return QSize(kTileSize, heightForWidth(kTileSize));
}

QSize TileFlow::minimumSizeHint() const {
    return QSize(kTileSize, 0);
}

int TileFlow::tilesPerLine(int width) {
    return std::max(1, (width + kTileGap) / (kTileSize + kTileGap));
}

void TileFlow::place() {
    const int perLine = tilesPerLine(width());
    for (int i = 0; i < tiles_.size(); ++i) {
        const int line = i / perLine;
        const int inLine = std::min(perLine, int(tiles_.size()) - line * perLine);
        const int lineWidth = inLine * kTileSize + (inLine - 1) * kTileGap;
        const int x = (width() - lineWidth) / 2 + (i % perLine) * (kTileSize + kTileGap);
        tiles_[i]->move(x, line * (kTileSize + kTileGap));
    }
}

} // namespace participant_detail
