/*
 * Turns a colour name into a fill and paints it as a bordered box. getColorFromName() finds the
 * entry and leaves reading its text to colorFromRgb(), whose invalid result becomes grey. The
 * swatch itself just draws the fill it is given.
 */
#include "color_swatch.h"

#include "app_colors.h"

#include <QPainter>

QColor colorFromRgb(const QString& rgb) {
    const QStringList parts = rgb.split(QLatin1Char(','));
    if (parts.size() != 3)
        return {};
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        bool whole = false;
        // Spaces around a number are accepted, but an empty part or one too large for 64 bits
        // makes the whole text invalid.
        const qlonglong value = parts[i].trimmed().toLongLong(&whole);
        if (!whole)
            return {};
        // Out-of-range values wrap instead of being clamped: 256 becomes 0, 300 becomes 44 and -1
        // becomes 255.
        channels[i] = int(value & 0xFF);
    }
    return QColor(channels[0], channels[1], channels[2]);
}

QColor getColorFromName(const QString& colorName, const QList<ColorModel>& colors) {
    for (const ColorModel& color : colors) {
        if (color.name.compare(colorName, Qt::CaseInsensitive) == 0) {
            const QColor fill = colorFromRgb(color.rgb);
            // The first name match ends the search, even when its text is unreadable.
            return fill.isValid() ? fill : AppColors::grey;
        }
    }
    return AppColors::grey;
}

ColorSwatch::ColorSwatch(const QColor& fill, const QString& colorName, QWidget* parent) : QWidget(parent), fill_(fill) {
    setObjectName(QStringLiteral("colorSwatch"));
    setFixedSize(kWidth, kHeight);
    setAccessibleName(QStringLiteral("Colour: ") + colorName);
}

void ColorSwatch::setCornerRadius(qreal radius) {
    radius_ = radius;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressable swatch shows the keyboard focus with a thicker gold ring.
    const bool focused = hasFocus();
    // Half the pen width, so the ring is not cut off at the edges.
    const qreal inset = focused ? 1 : 0.5;
    painter.setPen(QPen(focused ? AppColors::accent : QColor(Qt::white), focused ? 2 : 1));
    painter.setBrush(fill_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
}
