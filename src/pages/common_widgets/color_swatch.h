#pragma once

#include "BO/route.h"

#include <QColor>
#include <QList>
#include <QWidget>

// The colour of an "rgb" text: three whole numbers separated by commas, in
// the order red, green, blue, each kept to its low 8 bits. Invalid for any
// other text.
QColor colorFromRgb(const QString& rgb);

// The colour a route's colour name stands for, wherever a hold colour is
// drawn (the routes table, its pickers, the batch fill dialog, the event
// overview's chips): the first of `colors` (the backend's hold colours)
// whose name equals it ignoring case, drawn from its "rgb"; grey when no
// colour has that name or its "rgb" cannot be read.
QColor getColorFromName(const QString& colorName, const QList<ColorModel>& colors);

// A hold colour as the tables show it: a 30 x 21 box rounded 5 (or as set)
// with a white 1-wide border, filled with the colour. Named "Colour: <name>"
// for assistive technology.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 30;
    static constexpr int kHeight = 21;

    ColorSwatch(const QColor& fill, const QString& colorName, QWidget* parent = nullptr);
    QColor fill() const { return fill_; }
    qreal cornerRadius() const { return radius_; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    qreal radius_ = 5;
};
