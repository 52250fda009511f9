#include "overlay_dialog.h"

#include "cubits/detached.h"

#include "app_colors.h"
#include "focus_memory.h"
#include "image_blur.h"
#include "popup_layer.h"
#include "scroll_bar_style.h"

#include <QApplication>
#include <QChildEvent>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// CustomOverlayWidget

CustomOverlayWidget::CustomOverlayWidget(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("overlay"));

    // The child sits on a holder at least as large as the child, inside a
    // see-through scroll area that fills the layer.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("overlayScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false); // sized in centreChild()
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->horizontalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Horizontal, kScrollBarThickness));
    scroll_->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical, kScrollBarThickness));
    holder_ = new QWidget;
    holder_->setObjectName(QStringLiteral("overlayHolder"));
    // The scroll area takes ownership of the holder here, which is why the holder is created
    // without a parent.
    scroll_->setWidget(holder_);
    holder_->setAutoFillBackground(false); // setWidget turned it on
    // Putting the child under the holder ties its lifetime to this layer. The filter is needed
    // because the child sits in no layout: its own size changes have to trigger centreChild().
    if (child_) {
        child_->setParent(holder_);
        child_->installEventFilter(this);
    }
    // Listening to the application catches focus moved by Tab, by a click or by setFocus() alike;
    // revealFocused() then drops widgets outside the holder.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { revealFocused(now); });
}

CustomOverlayWidget::~CustomOverlayWidget() {
    // The children go after this body, and a focused one hands the focus on
    // as it goes: the application would call revealFocused on what is by
    // then a plain QWidget.
    disconnect(qApp, nullptr, this, nullptr);
}

void CustomOverlayWidget::revealFocused(QWidget* focused) {
    // The whole control, not only its text cursor as ensureWidgetVisible()
    // does for a text input.
    if (!focused || !holder_->isAncestorOf(focused))
        return;
    // The control may be nested several widgets deep, so its centre is mapped to the holder, the
    // coordinates ensureVisible() works in. The margins are half the control plus 8: a button of
    // 340 x 36 asks for 178 on either side of its centre and 26 above and below.
    const QPoint centre = focused->mapTo(holder_, focused->rect().center());
    scroll_->ensureVisible(centre.x(), centre.y(), focused->width() / 2 + 8, focused->height() / 2 + 8);
}

// grab() renders the window with its visible children, so this has to run while the dialog is
// still hidden, or the dialog would appear in its own backdrop. A dialog already open below is
// part of the picture.
void CustomOverlayWidget::captureBackdrop(QWidget* window) {
    if (!window)
        return;
    setBackdrop(window->grab().toImage());
}

void CustomOverlayWidget::setBackdrop(const QImage& snapshot) {
    if (snapshot.isNull()) {
        blurred_ = QImage();
    } else {
        // Blurring a reduced copy looks the same and costs a fraction: the
        // result is smooth anyway and is scaled back up when painted.
        const qreal ratio = snapshot.devicePixelRatio();
        // With a blur of 4 and a pixel ratio of 1 the factor is 2: the copy has half the width and
        // height, and a blur of 4 * 1 / 2 = 2 covers the same distance in it. A ratio of 2 gives
        // factor 4 and again a blur of 2. The lower limit of 1 prevents a division by zero for
        // ratios under 0.5.
        const int factor = std::max(1, int(std::min(kBlurX, kBlurY) * ratio / 2));
        const QImage reduced =
            factor == 1 ? snapshot
                        : snapshot.scaled(snapshot.size() / factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        blurred_ = gaussianBlur(reduced, kBlurX * ratio / factor, kBlurY * ratio / factor);
    }
    update();
}

void CustomOverlayWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!blurred_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is stretched over the whole layer. After a resize the existing snapshot is
        // stretched to the new size, not taken again.
        painter.drawImage(QRectF(rect()), blurred_);
    }
    painter.fillRect(rect(), tint());
}

void CustomOverlayWidget::resizeEvent(QResizeEvent*) {
    // The scroll area is in no layout, so it gets its geometry here.
    scroll_->setGeometry(rect());
    centreChild();
}

bool CustomOverlayWidget::eventFilter(QObject* watched, QEvent* event) {
    // centreChild() moves the child but does not resize it, so reacting to its Resize cannot loop.
    // The event still reaches the child afterwards.
    const bool childChanged = watched == child_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show);
    if (childChanged)
        centreChild();
    return QWidget::eventFilter(watched, event);
}

void CustomOverlayWidget::centreChild() {
    if (!child_)
        return;
    // Scroll bars only where the child does not fit; each bar takes room
    // from the other direction.
    const QSize child = child_->size();
    // Measures the layer and not the viewport, whose size still reflects the scroll bars chosen by
    // the previous call.
    const QSize room = size();
    bool vertical = child.height() > room.height();
    const bool horizontal = child.width() > room.width() - (vertical ? kScrollBarThickness : 0);
    // The vertical bar is decided a second time because a horizontal bar may have used up the
    // height. A child of 400 x 295 in a layer of 390 x 300 fits in height at first, needs a
    // horizontal bar for its width, and then has only 290 left, so both bars appear.
    vertical = child.height() > room.height() - (horizontal ? kScrollBarThickness : 0);
    scroll_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize viewport(room.width() - (vertical ? kScrollBarThickness : 0),
                         room.height() - (horizontal ? kScrollBarThickness : 0));
    // In each direction the holder takes the larger of viewport and child. A child of 400 x 300 in
    // a viewport of 800 x 600 lands at (200, 150); where the child is larger, its offset is 0 and
    // the scroll area does the rest.
    const QSize area = viewport.expandedTo(child);
    if (holder_->size() != area)
        holder_->resize(area);
    child_->move((area.width() - child.width()) / 2, (area.height() - child.height()) / 2);
}

// Clicks that miss the child are swallowed here.
void CustomOverlayWidget::mousePressEvent(QMouseEvent* event) {
    // QWidget ignores mouse events by default, and Qt then offers them to the parent. Since the
    // dialog is a child of the window, an ignored click could travel on to the page's widgets.
    event->accept();
}
void CustomOverlayWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void CustomOverlayWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
void CustomOverlayWidget::wheelEvent(QWheelEvent* event) {
    // Wheel turns that the scroll area leaves unused stop here, so they do not scroll something
    // further up.
    event->accept();
}

// ---------------------------------------------------------------------------
// DialogBox

namespace {

// A soft glow under a rounded box, like a CSS box-shadow with a spread:
// the box grown by `spread`, blurred, shifted by `offset`, drawn beneath.
class BoxGlowEffect : public QGraphicsEffect {
public:
    BoxGlowEffect(qreal cornerRadius, QObject* parent) : QGraphicsEffect(parent), cornerRadius_(cornerRadius) {}

    void setCornerRadius(qreal radius) {
        // draw() compares only the size with glowFor_, so a new radius has to drop the cached
        // image itself.
        cornerRadius_ = radius;
        glow_ = QImage();
        update();
    }

    // Tells Qt how far outside the box the effect paints; it must enclose everything draw()
    // covers. The standard deviation is about 23.6, the padding 71 and the reach 91, so with the
    // offset the area grows by 91 to the left and top and by 95 to the right and bottom.
    QRectF boundingRectFor(const QRectF& rect) const override {
        const qreal reach = kSpread + padding();
        return rect.adjusted(-reach, -reach, reach, reach)
            .united(rect.translated(kOffset).adjusted(-reach, -reach, reach, reach));
    }

protected:
    void draw(QPainter* painter) override {
        const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
        // Blurring is costly and repaints are frequent, so the glow is built again only when there
        // is none or the box has another size.
        if (glow_.isNull() || glowFor_ != source.size())
            rebuild(source.size());
        const qreal reach = kSpread + padding();
        // For a box at (0, 0) the image starts at (-87, -87). It is drawn before the source, so
        // the box covers its middle.
        painter->drawImage(source.topLeft() + kOffset - QPointF(reach, reach), glow_);
        drawSource(painter);
    }

private:
    static constexpr qreal kBlur = 40;
    static constexpr qreal kSpread = 20;
    static constexpr QPointF kOffset{4, 4};

    // Blur radius to standard deviation, as usual for box shadows.
    static qreal sigma() { return kBlur * 0.57735 + 0.5; }
    // Three standard deviations out, a Gaussian has all but faded, so the edge of the image does
    // not visibly cut the glow.
    static qreal padding() { return std::ceil(3 * sigma()); }

    void rebuild(const QSizeF& size) {
        const qreal reach = kSpread + padding();
        // A box of 400 x 300 gives an image of 582 x 482. The grown box of 440 x 340 starts at
        // (71, 71) in it, which leaves 71 on each side for the blur.
        QImage image(qCeil(size.width() + 2 * reach), qCeil(size.height() + 2 * reach),
                     QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is passed to the blur.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 26));
            const QRectF grown(padding(), padding(), size.width() + 2 * kSpread, size.height() + 2 * kSpread);
            // The radius grows with the spread, which keeps the glow's corners parallel to the
            // box: 15 becomes 35.
            p.drawRoundedRect(grown, cornerRadius_ + kSpread, cornerRadius_ + kSpread);
        }
        glow_ = gaussianBlur(image, sigma(), sigma());
        glowFor_ = size;
    }

    qreal cornerRadius_;
    QImage glow_;
    QSizeF glowFor_;
};

} // namespace

DialogBox::DialogBox(double width, double height, QWidget* parent) : DialogBox(width, height, Look{}, parent) {}

DialogBox::DialogBox(double width, double height, Look look, QWidget* parent) : QWidget(parent), look_(look) {
    setObjectName(QStringLiteral("dialogBox"));
    setFixedSize(qRound(width), qRound(height));
    if (look_.glow)
        setGraphicsEffect(new BoxGlowEffect(look_.cornerRadius, this));
}

void DialogBox::setCornerRadius(qreal radius) {
    look_.cornerRadius = radius;
    // Without a glow there is no effect and the cast yields null, so only the box is redrawn.
    // BoxGlowEffect has no Q_OBJECT, hence dynamic_cast and not qobject_cast.
    if (auto* glow = dynamic_cast<BoxGlowEffect*>(graphicsEffect()))
        glow->setCornerRadius(radius);
    update();
}

void DialogBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    const qreal radius = look_.cornerRadius;
    if (look_.border) {
        painter.setPen(QPen(AppColors::grey, 1));
        // A pen of width 1 is centred on the outline. The inset of half a pixel keeps the line
        // inside the widget and on whole pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
}

// ---------------------------------------------------------------------------
// OverlayDialog

namespace {
const char* const kOpenOrderProperty = "_topout_overlay_open_order";
// Grows with each opening over a window. The opening order needs its own record, because raise()
// also changes the order of the parent's children().
quint64 nextOpenOrder = 1;
} // namespace

// The top-level window becomes the parent and so deletes the dialog with itself. Without a context
// the dialog stays an ordinary window.
OverlayDialog::OverlayDialog(QWidget* context, QWidget* box)
    : QDialog(context ? context->window() : nullptr), window_(context ? context->window() : nullptr), box_(box) {
    setObjectName(QStringLiteral("overlayDialog"));
    if (window_)
        setWindowFlags(Qt::Widget); // a layer inside the window, not a window of its own
    // Lets the dialog itself hold the focus, so keys such as Escape reach it even when no control
    // inside is focused.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    overlay_ = new CustomOverlayWidget(box, this);
    layout->addWidget(overlay_);
}

QList<OverlayDialog*> OverlayDialog::shownIn(QWidget* window) {
    QList<OverlayDialog*> dialogs;
    if (!window)
        return dialogs;
    // Direct children are enough, because the constructor parents each dialog to the window
    // itself. Hidden dialogs, such as a finished one waiting for deletion, are left out.
    for (QObject* child : window->children()) {
        auto* dialog = qobject_cast<OverlayDialog*>(child);
        if (dialog && dialog->isVisible())
            dialogs << dialog;
    }
    std::sort(dialogs.begin(), dialogs.end(), [](OverlayDialog* a, OverlayDialog* b) {
        return a->property(kOpenOrderProperty).toULongLong() < b->property(kOpenOrderProperty).toULongLong();
    });
    return dialogs;
}

void OverlayDialog::showOverlay() {
    if (!window_) {
        show();
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    // Focus in another top-level window is not remembered. When a dialog opens over another, this
    // is a widget of the lower one, so closing them in turn steps the focus back layer by layer.
    if (focused && focused->window() == window_)
        previousFocus_ = focused;

    // The order matters: the picture is taken before the dialog shows, and the geometry is set
    // before the first paint. The event filter stays on the window until hideEvent() removes it.
    overlay_->captureBackdrop(window_);
    setProperty(kOpenOrderProperty, nextOpenOrder++);
    coverWindow();
    window_->installEventFilter(this);
    show();
    raise();
    // A control that was deleted or lies outside the dialog is passed over, so keys do not go to
    // the page. setFocus() on the dialog follows its focus proxy if it has one.
    if (initialFocus_ && isAncestorOf(initialFocus_))
        initialFocus_->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::coverWindow() {
    // A child's geometry is relative to its parent, so this is rect(), which starts at (0, 0), and
    // not the window's geometry().
    if (window_)
        setGeometry(window_->rect());
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Resize) {
            coverWindow();
        } else if (event->type() == QEvent::ChildAdded) {
            // A widget added to the window later would be stacked above the
            // dialogs: put them back on top, oldest first.
            auto* added = static_cast<QChildEvent*>(event)->child();
            if (!qobject_cast<OverlayDialog*>(added)) {
                QPointer<QWidget> window = window_;
                QPointer<QObject> addedLater = added;
                // ChildAdded can arrive while the child's constructor is still running, when its
                // final type is not yet known, so the check for a pop-up waits for the event loop.
                // The window or the child may be gone by then, hence the QPointers; a null window
                // gives an empty list.
                QTimer::singleShot(0, this, [window, addedLater] {
                    // A pop-up opened from a dialog belongs above it.
                    if (qobject_cast<PopupLayer*>(addedLater.data()))
                        return;
                    for (OverlayDialog* dialog : shownIn(window))
                        dialog->raise();
                });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Qt passes a Tab up from parent to parent until it reaches a window. The dialog is not one, so
// the request would go on to the page; returning true ends it here.
bool OverlayDialog::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab cycle through the dialog's own controls only.
    focusNextWithin(this, next);
    return true;
}

void OverlayDialog::reject() {
    if (!closeQuestion_) {
        QDialog::reject();
        return;
    }
    if (asking_)
        return;
    asking_ = true;
    QPointer<OverlayDialog> self = this;
    auto steps = [](QPointer<OverlayDialog> dialog, std::function<QCoro::Task<bool>()> ask) -> QCoro::Task<> {
        const bool mayClose = co_await ask();
        if (!dialog)
            co_return;
        dialog->asking_ = false;
        if (mayClose)
            dialog->QDialog::reject();
    };
    startDetached(steps(self, closeQuestion_), "asking before a dialog closes");
}

void OverlayDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A hidden dialog no longer follows the window; showOverlay() installs the filter again.
    if (window_)
        window_->removeEventFilter(this);
    // The widget may have been deleted or hidden while the dialog was open; the focus is then left
    // where Qt puts it.
    if (previousFocus_ && previousFocus_->isVisible())
        previousFocus_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// showOverlayDialog

namespace {

// Turns "finished" or "destroyed" into one signal that outlives the dialog.
class DialogWatcher : public QObject {
    Q_OBJECT
public:
    void finish(int result) {
        // Both signals may arrive for one dialog. The first one counts, so a result is not
        // followed by a second one from the destruction.
        if (done_)
            return;
        done_ = true;
        emit done(result);
    }

signals:
    void done(int result);

private:
    bool done_ = false;
};

} // namespace

QCoro::Task<int> showOverlayDialog(OverlayDialog* dialog) {
    if (!dialog)
        co_return QDialog::Rejected;

    // Lives in the coroutine's frame, so it survives the suspension. It is also the context of
    // both connections, which end with it.
    DialogWatcher watcher;
    QObject::connect(dialog, &QDialog::finished, &watcher, [&watcher](int result) { watcher.finish(result); });
    QObject::connect(dialog, &QObject::destroyed, &watcher, [&watcher] { watcher.finish(QDialog::Rejected); });
    QPointer<OverlayDialog> guard(dialog);

    // The wait is set up before the dialog shows, so a result given during showOverlay() already
    // has a listener.
    auto closed = qCoro(&watcher, &DialogWatcher::done);
    dialog->showOverlay();
    const int result = co_await closed;

    // Hiding at once returns the focus and takes the dialog out of shownIn(). Deletion is deferred
    // because the coroutine may be resuming from inside the dialog's own finished signal.
    if (guard) {
        guard->hide();
        guard->deleteLater();
    }
    co_return result;
}

#include "overlay_dialog.moc"

bool shortcutMayAct(const QWidget* widget) {
    QWidget* window = widget->window();
    // Also refuses a widget inside an open dialog, since any shown dialog in the window counts.
    if (!widget->isVisible() || !OverlayDialog::shownIn(window).isEmpty())
        return false;
    // findChildren() searches all depths, so a pop-up counts wherever it sits in the window.
    for (const PopupLayer* layer : window->findChildren<PopupLayer*>())
        if (layer->isVisible())
            return false;
    return true;
}
