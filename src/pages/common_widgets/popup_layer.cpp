#include "popup_layer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

PopupLayer::PopupLayer(QWidget* context, QWidget* panel)
    : QWidget(context ? context->window() : nullptr), m_window(context ? context->window() : nullptr),
      m_panel(panel)
{
    setObjectName(QStringLiteral("popupLayer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    if (m_panel)
        m_panel->setParent(this);
    if (m_window) {
        setGeometry(m_window->rect());
        m_window->installEventFilter(this);
    }
    if (context && context != m_window)
        connect(context, &QObject::destroyed, this, &QWidget::close);
    hide();
}

void PopupLayer::placeNextTo(QWidget* anchor, int gap)
{
    m_anchor = anchor;
    m_gap = gap;
    m_where = {};
    place();
}

void PopupLayer::placeAt(std::function<QPoint()> where)
{
    m_anchor = nullptr;
    m_where = std::move(where);
    place();
}

QPoint PopupLayer::placed(QSize size, QPoint wanted, int flipTop, QSize window)
{
    QPoint at = wanted;
    if (at.y() + size.height() > window.height() && flipTop >= 0)
        at.setY(flipTop);
    // Inside the window; when the panel is larger than the window its top
    // left corner stays in view.
    at.setX(std::max(0, std::min(at.x(), window.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), window.height() - size.height())));
    return at;
}

void PopupLayer::place()
{
    if (!m_panel || !m_window)
        return;
    const QSize size = m_panel->size();
    QPoint wanted;
    int flipTop = -1;
    if (m_anchor) {
        const QPoint anchorTop = m_anchor->mapTo(m_window, QPoint(0, 0));
        wanted = QPoint(anchorTop.x(), anchorTop.y() + m_anchor->height() + m_gap);
        flipTop = anchorTop.y() - m_gap - size.height();
    } else if (m_where) {
        wanted = m_where();
        flipTop = wanted.y() - size.height();
    }
    m_panel->move(placed(size, wanted, flipTop, m_window->size()));
}

void PopupLayer::open()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == m_window)
        m_previousFocus = focused;
    place();
    show();
    raise();
    if (!m_panel)
        return;
    QWidget* first = nullptr;
    for (QWidget* w = m_panel->nextInFocusChain(); w && w != m_panel; w = w->nextInFocusChain()) {
        if (m_panel->isAncestorOf(w) && w->isVisibleTo(m_panel) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            first = w;
            break;
        }
    }
    if (!first) {
        if (m_panel->focusPolicy() == Qt::NoFocus)
            m_panel->setFocusPolicy(Qt::StrongFocus);
        first = m_panel;
    }
    first->setFocus(Qt::PopupFocusReason);
}

void PopupLayer::mousePressEvent(QMouseEvent* event)
{
    // The panel takes its own clicks; anything reaching the layer is outside.
    event->accept();
    close();
}

void PopupLayer::keyPressEvent(QKeyEvent* event)
{
    // Keys the panel's controls leave unused end here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupLayer::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (m_window)
        m_window->removeEventFilter(this);
    const QWidget* focused = QApplication::focusWidget();
    const bool focusWasHere = !focused || isAncestorOf(focused);
    hide();
    if (focusWasHere && m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    emit closed();
}

bool PopupLayer::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab cycle through the panel's controls only.
    if (!m_panel)
        return QWidget::focusNextPrevChild(next);
    QWidget* start = QApplication::focusWidget();
    if (!start || !m_panel->isAncestorOf(start))
        start = m_panel;
    QWidget* candidate = start;
    while (true) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            break;
        if (m_panel->isAncestorOf(candidate) && candidate->isVisibleTo(m_panel) && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool PopupLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
