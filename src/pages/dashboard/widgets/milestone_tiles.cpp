#include "milestone_tiles.h"

#include "cubits/dashboard/participant/milestone_progress.h"
#include "network/image_loader.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/participant_detail_style.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace participant_detail {

namespace {

// The picture of a milestone shown `reached` where the backend sent the
// other one: the backend names a milestone's two pictures alike, the greyed
// one with "_disabled" before its extension ("tops_disabled.png" beside
// "tops.png").
QString pictureShown(const MilestoneParticipantDetail& milestone, bool reached) {
    if (reached == reachedByBackend(milestone))
        return milestone.image;
    QString other = milestone.image;
    if (reached)
        return other.remove(QLatin1String("_disabled"));
    const qsizetype dot = other.lastIndexOf(u'.');
    return other.insert(dot < 0 ? other.size() : dot, QLatin1String("_disabled"));
}

} // namespace

MilestoneTile::MilestoneTile(const MilestoneParticipantDetail& milestone, int index, QWidget* parent)
    : QWidget(parent), milestone_(milestone) {
    setObjectName(QStringLiteral("milestoneTile") + QString::number(index));
    setFixedSize(kTileSize, kTileSize);
    const QString label = milestoneLabel(milestone);
    setAccessibleName(milestone.milestoneName + QStringLiteral(", ") + label);
    setToolTip(milestone.milestoneName + u'\n' + label);
    image_ = new NetworkImage(this);
    image_->setObjectName(QStringLiteral("milestoneImage") + QString::number(index));
    image_->setFit(NetworkImage::Fit::contain);
    image_->setFallbackColor(kBrokenImageSquare);
    image_->setFallbackIcon(AppIcon::BrokenImage, 40, Qt::gray);
    image_->setGeometry(rect());
    QFont font = appFont(QStringLiteral("Antonio"), 18, QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    text_ = styledLabel(label, font, Qt::black, QStringLiteral("milestoneParameter") + QString::number(index));
    text_->setParent(this);
    text_->setContentsMargins(8, 4, 8, 4);
    text_->setAlignment(Qt::AlignCenter);
    // Inside the emblem's ring: the rule, the threshold under it.
    text_->setWordWrap(true);
    const QFontMetrics metrics(font);
    const QString rule = milestoneRuleName(milestoneRuleOf(milestone.milestoneTypeId)) + u':';
    const int lineWidth =
        std::max(metrics.horizontalAdvance(rule), metrics.horizontalAdvance(formatParameter(milestone.parameter)));
    // Within the emblem's inner disc (about 0.7 of the tile): a longer rule
    // breaks between its words rather than running over the ring.
    constexpr int kInnerDisc = kTileSize * 7 / 10;
    const int width = std::min(kInnerDisc, lineWidth + 16 + 2);
    text_->setFixedSize(width, text_->heightForWidth(width));
    text_->move((kTileSize - width) / 2, (kTileSize - text_->height()) / 2);
    setReached(reachedByBackend(milestone));
}

void MilestoneTile::setReached(bool reached) {
    if (shown_ && reached == reached_)
        return;
    shown_ = true;
    reached_ = reached;
    const QUrl url = uploadsUrl(QStringLiteral("milestones"), pictureShown(milestone_, reached));
    if (image_->url() != url)
        image_->setUrl(url);
    text_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg((reached ? QColor(Qt::black) : kDisabledText).name()));
    setAccessibleDescription(reached ? QStringLiteral("Reached") : QStringLiteral("Not reached"));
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
