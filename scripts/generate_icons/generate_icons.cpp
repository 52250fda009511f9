// Draws the PNG images under assets/icons. Not part of the build; run
//   scripts/generate_icons/generate_icons.sh
// after changing a drawing here or an icon's glyph in src/pages/common_widgets/app_icons.cpp.
// Arguments: the source tree's root, then optionally the output directory.
#include "pages/common_widgets/app_icons.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtDebug>

namespace {

const QColor kGold(0xE7, 0xB4, 0x01);

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage iconImage(AppIcon icon, const QColor& color, int size) {
    QImage image = canvas(size, size);
    QPainter painter(&image);
    paintAppIcon(painter, icon, QRectF(0, 0, size, size), color);
    return image;
}

// Crops away fully transparent rows and columns, keeping `margin` pixels.
QImage trimmed(const QImage& image, int margin) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return image;
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-margin, -margin, margin, margin);
    return image.copy(box.intersected(image.rect()));
}

// The mark: a two-peak mountain with a flag on the summit over a base line,
// drawn in the logo's coordinates, where it fills kMarkBox.
const QRectF kMarkBox(QPointF(11, 17), QPointF(271, 265));

void drawMark(QPainter& p) {
    // Peaks
    QPainterPath back;
    back.moveTo(120, 250);
    back.lineTo(190, 120);
    back.lineTo(262, 250);
    back.closeSubpath();
    QPainterPath front;
    front.moveTo(20, 250);
    front.lineTo(120, 62);
    front.lineTo(220, 250);
    front.closeSubpath();
    // Snow line: a zigzag band cut out of the front peak near the top.
    QPainterPath snowGap;
    snowGap.moveTo(60, 137);
    snowGap.lineTo(120, 62 - 200);
    snowGap.lineTo(180, 137);
    snowGap.lineTo(160, 125);
    snowGap.lineTo(142, 145);
    snowGap.lineTo(120, 122);
    snowGap.lineTo(98, 145);
    snowGap.lineTo(80, 125);
    snowGap.closeSubpath();
    QPainterPath cap = front.intersected(snowGap);
    QPainterPathStroker stroker;
    stroker.setWidth(12);
    stroker.setJoinStyle(Qt::MiterJoin);
    QPainterPath capBorder = stroker.createStroke(cap);

    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawPath(back.subtracted(front));
    p.drawPath(front.subtracted(capBorder.subtracted(cap)));
    // Flag on the summit
    p.setPen(QPen(kGold, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(120, 66), QPointF(120, 20));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{122, 20}, {156, 30}, {122, 40}}));
    // Base line
    p.setPen(QPen(kGold, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 262), QPointF(268, 262));
}

// The logo: the mark, then "TOPOUT".
QImage logo(const QString& fontFamily) {
    QImage image = canvas(800, 300);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p);

    // Word
    QFont font(fontFamily);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    const QString word = QStringLiteral("TOPOUT");
    int pixelSize = 220;
    do {
        font.setPixelSize(pixelSize);
        pixelSize -= 2;
    } while (QFontMetrics(font).horizontalAdvance(word) > 490);
    p.setFont(font);
    p.setPen(kGold);
    p.drawText(QRectF(295, 0, 505, 300), Qt::AlignLeft | Qt::AlignVCenter, word);
    return image;
}

// The desktop icon the installed application shows in menus and launchers:
// the mark on a rounded tile in the bands' dark blue-grey, so that it stands
// out on light and dark panels alike.
QImage desktopIcon(int size) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size / 32.0;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1D, 0x20, 0x2B));
    p.drawRoundedRect(tile, tile.width() * 0.18, tile.height() * 0.18);
    // The mark fills 70% of the tile's width, centred.
    const qreal scale = tile.width() * 0.70 / kMarkBox.width();
    p.translate(tile.center());
    p.scale(scale, scale);
    p.translate(-kMarkBox.center());
    drawMark(p);
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        qWarning() << "could not write" << path;
        return false;
    }
    qInfo().noquote() << "wrote" << path << image.size();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString icons =
        (argc > 2 ? QString::fromLocal8Bit(argv[2]) : root + QStringLiteral("/assets/icons")) + QLatin1Char('/');

    if (!QDir().mkpath(icons + QStringLiteral("desktop"))) {
        qWarning() << "could not make" << icons + QStringLiteral("desktop");
        return 1;
    }

    const int fontId = QFontDatabase::addApplicationFont(root + QStringLiteral("/assets/fonts/Antonio-700.woff2"));
    const QStringList families = fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId) : QStringList();
    if (families.isEmpty()) {
        qWarning() << "Antonio not found under" << root;
        return 1;
    }

    if (!loadIconFonts())
        return 1;

    bool ok = true;
    ok &= save(logo(families.first()), icons + QStringLiteral("app_logo.png"));
    for (const int size : {48, 128, 256})
        ok &= save(desktopIcon(size), icons + QStringLiteral("desktop/topout-%1.png").arg(size));
    ok &= save(iconImage(AppIcon::Cross, Qt::white, 96), icons + QStringLiteral("close.png"));
    ok &= save(trimmed(iconImage(AppIcon::ChevronDown, QColor(0xCB, 0xCB, 0xCB), 96), 4),
               icons + QStringLiteral("chevron-down.png"));
    ok &= save(iconImage(AppIcon::Flash, kGold, 96), icons + QStringLiteral("IconFlashed.png"));
    ok &= save(iconImage(AppIcon::CheckCircle, QColor(0x4C, 0xAF, 0x50), 96),
               icons + QStringLiteral("IconCompleted.png"));
    ok &= save(iconImage(AppIcon::CircleOutline, QColor(0x71, 0x79, 0x7E), 96),
               icons + QStringLiteral("IconNotCompleted.png"));
    return ok ? 0 : 1;
}
