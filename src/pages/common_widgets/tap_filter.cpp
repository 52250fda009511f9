#include "tap_filter.h"

#include <QMouseEvent>
#include <QWidget>

namespace {
class TapFilter : public QObject {
public:
    TapFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget), widget_(widget), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_)
            return false;
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = true;
            return true;
        }
        const bool tapped = pressed_ && widget_->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (tapped && action_)
            action_();
        return true;
    }

private:
    QWidget* widget_;
    std::function<void()> action_;
    bool pressed_ = false;
};
} // namespace

void onTap(QWidget* widget, std::function<void()> action) {
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(new TapFilter(widget, std::move(action)));
}
