#include "tap_filter.h"

#include "accessible_press.h"

#include <QKeyEvent>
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
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
                return false;
            if (action_)
                action_();
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            widget_->update(); // widgets that show the focus repaint
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = true;
            return true;
        }
        // QRect::contains takes in 0 to width - 1: on a 100-wide widget a release at x 99 is a
        // tap, one at x 100 is not. pressed_ is cleared either way, so each tap needs a press of
        // its own.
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
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(std::function<void()> action, QObject* parent) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};
} // namespace

void onEnterKey(QObject* target, std::function<void()> action) {
    target->installEventFilter(new EnterKeyFilter(std::move(action), target));
}

void onTap(QWidget* widget, std::function<void()> action, QAccessible::Role role) {
    // Must come before the move below, which takes `action` away.
    makeAccessiblePressable(widget, role, action);
    widget->setCursor(Qt::PointingHandCursor);
    if (!(widget->focusPolicy() & Qt::TabFocus))
        widget->setFocusPolicy(Qt::TabFocus);
    widget->installEventFilter(new TapFilter(widget, std::move(action)));
}
