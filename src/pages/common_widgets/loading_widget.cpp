#include "loading_widget.h"

#include "app_colors.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kCycleMs = 1333;  // one grow-and-shrink of the arc
constexpr int kTurnMs = 2000;   // one full turn of the whole indicator
constexpr qreal kMinSweep = 10; // degrees
constexpr qreal kGrowth = 260;  // degrees the head runs ahead per cycle

qreal easeInOut(qreal t) {
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

} // namespace

LoadingWidget::LoadingWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingWidget"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    frameTimer_.setInterval(16);
    connect(&frameTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

void LoadingWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    frameTimer_.start();
}

void LoadingWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    frameTimer_.stop();
}

void LoadingWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);

    // The head of the arc runs ahead during the first half of a cycle and
    // the tail catches up during the second; the whole arc also turns.
    const qint64 elapsed = clock_.elapsed();
    const qint64 cycle = elapsed / kCycleMs;
    const qreal phase = qreal(elapsed % kCycleMs) / kCycleMs;
    const qreal head = phase < 0.5 ? kGrowth * easeInOut(phase * 2) : kGrowth;
    const qreal tail = phase < 0.5 ? 0 : kGrowth * easeInOut((phase - 0.5) * 2);
    const qreal turn = 360.0 * qreal(elapsed % kTurnMs) / kTurnMs;
    const qreal start = std::fmod(cycle * kGrowth + tail + turn, 360.0);
    const qreal sweep = kMinSweep + head - tail;

    const qreal inset = kStrokeWidth / 2;
    const QRectF circle(QPointF((width() - kIndicatorSize) / 2.0 + inset, (height() - kIndicatorSize) / 2.0 + inset),
                        QSizeF(kIndicatorSize - kStrokeWidth, kIndicatorSize - kStrokeWidth));
    painter.setPen(QPen(AppColors::accent, kStrokeWidth, Qt::SolidLine, Qt::FlatCap));
    // Qt counts angles counter-clockwise from three o'clock in 1/16 degree;
    // the arc runs clockwise from twelve o'clock.
    painter.drawArc(circle, qRound((90 - start) * 16), qRound(-sweep * 16));
}
