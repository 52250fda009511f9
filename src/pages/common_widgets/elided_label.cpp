#include "elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), fullText_(text) {
    // As wide as the whole text where there is room, down to nothing.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
    elide();
}

void ElidedLabel::setFullText(const QString& text) {
    setFullText(text, QString());
}

void ElidedLabel::setFullText(const QString& cut, const QString& kept) {
    fullText_ = cut + kept;
    kept_ = kept;
    setAccessibleName(fullText_);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    // The whole text rounded up, with a pixel to spare: elidedText() cuts a
    // text whose fractional width is a hair over the pixels it was given.
    const QMargins margins = contentsMargins();
    const int whole = qCeil(QFontMetricsF(font()).horizontalAdvance(fullText_)) + 1;
    return {whole + margins.left() + margins.right() + 2 * margin() + qMax(0, indent()), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidedLabel::elide() {
    // The room the text has: an indent (a left inset here) and margins take
    // theirs.
    const int room = qMax(0, contentsRect().width() - qMax(0, indent()) - 2 * margin());
    const QFontMetrics metrics = fontMetrics();
    QString shown = metrics.elidedText(fullText_, Qt::ElideRight, room);
    if (!kept_.isEmpty() && shown != fullText_) {
        // The ellipsis goes into the part before the kept end; with no room
        // even for that, the whole text is cut as usual.
        const QString cut = fullText_.left(fullText_.size() - kept_.size());
        const QString shortened = metrics.elidedText(cut, Qt::ElideRight, room - metrics.horizontalAdvance(kept_));
        if (!shortened.isEmpty())
            shown = shortened + kept_;
    }
    if (shown != text())
        setText(shown);
}

ElidedLabel* elidedLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName,
                         QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}
