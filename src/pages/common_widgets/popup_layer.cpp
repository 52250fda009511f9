#include "popup_layer.h"

#include "focus_memory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

PopupLayer::PopupLayer(QWidget* context, QWidget* panel)
    : QWidget(context ? context->window() : nullptr), window_(context ? context->window() : nullptr), panel_(panel) {
    setObjectName(QStringLiteral("popupLayer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    if (panel_)
        panel_->setParent(this);
    if (window_) {
        setGeometry(window_->rect());
        window_->installEventFilter(this);
    }
    // A context that is the window itself needs no connection: the layer is its child and is
    // deleted with it.
    if (context && context != window_)
        connect(context, &QObject::destroyed, this, &QWidget::close);
    hide();
}

void PopupLayer::placeNextTo(QWidget* anchor, int gap) {
    anchor_ = anchor;
    gap_ = gap;
    overOffset_.reset();
    // place() picks its mode by which of anchor_, overOffset_ and where_ are set, so the ones not
    // used here must be cleared.
    where_ = {};
    place();
}

void PopupLayer::placeOver(QWidget* anchor, QPoint offset) {
    anchor_ = anchor;
    overOffset_ = offset;
    where_ = {};
    place();
}

void PopupLayer::placeAt(std::function<QPoint()> where) {
    anchor_ = nullptr;
    overOffset_.reset();
    where_ = std::move(where);
    place();
}

// Take a panel 200 high, 2 below an anchor that is 30 high with its top at 418: wanted is at 450
// and flipTop is 418 - 2 - 200 = 216. In a window 600 high, 450 + 200 passes the bottom, so the
// panel moves to 216 and ends at 416, 2 above the anchor.
QPoint PopupLayer::placed(QSize size, QPoint wanted, int flipTop, QSize window, std::optional<int> testTop) {
    QPoint at = wanted;
    const bool upwards =
        testTop ? *testTop + size.height() > window.height() : at.y() + size.height() > window.height() && flipTop >= 0;
    if (upwards)
        at.setY(flipTop);
    // Inside the window; when the panel is larger than the window its top
    // left corner stays in view.
    at.setX(std::max(0, std::min(at.x(), window.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), window.height() - size.height())));
    return at;
}

void PopupLayer::place() {
    if (!panel_ || !window_)
        return;
    const QSize size = panel_->size();
    QPoint wanted;
    int flipTop = -1;
    std::optional<int> testTop;
    if (anchor_ && overOffset_) {
        const QPoint anchorTop = anchor_->mapTo(window_, QPoint(0, 0));
        wanted = anchorTop + *overOffset_;
        // Upwards it ends where the anchor starts, leaving the anchor (and
        // the pointer on it) uncovered.
        flipTop = anchorTop.y() - size.height();
        testTop = anchorTop.y();
    } else if (anchor_) {
        const QPoint anchorTop = anchor_->mapTo(window_, QPoint(0, 0));
        wanted = QPoint(anchorTop.x(), anchorTop.y() + anchor_->height() + gap_);
        flipTop = anchorTop.y() - gap_ - size.height();
    } else if (where_) {
        wanted = where_();
        flipTop = wanted.y() - size.height();
    }
    panel_->move(placed(size, wanted, flipTop, window_->size(), testTop));
}

void PopupLayer::open() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == window_)
        previousFocus_ = focused;
    // The panel may have changed its size, or the anchor its position, since the placing call.
    place();
    show();
    raise();
    if (!panel_)
        return;
    QWidget* first = nullptr;
    // The focus chain is a ring that also passes widgets outside the panel, hence the
    // isAncestorOf() test; the walk ends when it is back at the panel.
    for (QWidget* w = panel_->nextInFocusChain(); w && w != panel_; w = w->nextInFocusChain()) {
        if (panel_->isAncestorOf(w) && w->isVisibleTo(panel_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            first = w;
            break;
        }
    }
    if (!first) {
        // With no control to focus, the panel itself takes the focus, so that Escape still travels
        // up from it to the layer.
        if (panel_->focusPolicy() == Qt::NoFocus)
            panel_->setFocusPolicy(Qt::StrongFocus);
        first = panel_;
    }
    first->setFocus(Qt::PopupFocusReason);
}

void PopupLayer::mousePressEvent(QMouseEvent* event) {
    // The panel takes its own clicks; anything reaching the layer is outside.
    event->accept();
    close();
}

void PopupLayer::keyPressEvent(QKeyEvent* event) {
    // Keys the panel's controls leave unused end here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancelled_ = true;
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupLayer::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (window_)
        window_->removeEventFilter(this);
    // Read before hide(), which takes the focus off the hidden widgets. Focus that has meanwhile
    // gone to a widget outside the layer stays there.
    const QWidget* focused = QApplication::focusWidget();
    const bool focusWasHere = !focused || isAncestorOf(focused);
    hide();
    if (focusWasHere && previousFocus_ && previousFocus_->isVisible())
        previousFocus_->setFocus(Qt::PopupFocusReason);
    emit closed();
}

bool PopupLayer::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab cycle through the panel's controls only.
    if (!panel_)
        return QWidget::focusNextPrevChild(next);
    focusNextWithin(panel_, next);
    return true;
}

bool PopupLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        setGeometry(window_->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
