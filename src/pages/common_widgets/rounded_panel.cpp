#include "rounded_panel.h"

#include "accessible_press.h"
#include "app_colors.h"
#include "tap_filter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace {
// Up and Down as Tab and Shift+Tab; true when taken.
bool moveFocusWithArrows(QWidget* widget, QKeyEvent* event) {
    if (event->key() != Qt::Key_Down && event->key() != Qt::Key_Up)
        return false;
    // focusNextPrevChild is protected; the Tab chain is what it follows.
    QWidget* next = event->key() == Qt::Key_Down ? widget->nextInFocusChain() : widget->previousInFocusChain();
    // The focus chain is a ring, so the walk ends at the widget it started from when no other
    // control can take the focus.
    for (; next && next != widget;
         next = event->key() == Qt::Key_Down ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(event->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    // Accepted even when the focus found nowhere to go, so that a parent does not act on the arrow
    // key too.
    event->accept();
    return true;
}
} // namespace

RoundedPanel::RoundedPanel(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void RoundedPanel::setBorder(const QColor& border) {
    if (border == border_)
        return;
    border_ = border;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill_);
    if (border_.isValid()) {
        painter.setPen(QPen(border_, 1));
        // Half the 1-wide pen falls on either side of the path; the inset of 0.5 keeps the whole
        // line inside the widget. Without a border the fill may reach the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }
}

void RoundedPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void RoundedPanel::keyPressEvent(QKeyEvent* event) {
    if (!arrowKeys_ || !moveFocusWithArrows(this, event))
        QWidget::keyPressEvent(event);
}

PopupEntry::PopupEntry(const QString& accessibleName, std::function<void()> action, QAccessible::Role role,
                       QWidget* parent)
    : QWidget(parent) {
    onTap(
        this,
        [this, action = std::move(action)] {
            // Turned over first: the action may redraw the list or close it.
            if (checked_)
                setChecked(!*checked_);
            if (action)
                action();
        },
        role);
    setAccessibleName(accessibleName);
}

void PopupEntry::setChecked(bool checked) {
    checked_ = checked;
    setAccessibleChecked(this, checked);
}

void PopupEntry::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::darkBlueGrey);
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
}

void PopupEntry::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The search goes up through the parents and stops at the nearest scroll area; areas further
    // out are not scrolled.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(this, 0, 0);
            break;
        }
    update();
}

void PopupEntry::keyPressEvent(QKeyEvent* event) {
    if (!moveFocusWithArrows(this, event))
        QWidget::keyPressEvent(event);
}
