#include "overlay_dialog.h"

#include "app_colors.h"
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

CustomOverlayWidget::CustomOverlayWidget(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child)
{
    setObjectName(QStringLiteral("overlay"));

    // The child sits on a holder at least as large as the child, inside a
    // see-through scroll area that fills the layer.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("overlayScrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false); // sized in centreChild()
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->horizontalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Horizontal, kScrollBarThickness));
    m_scroll->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical, kScrollBarThickness));
    m_holder = new QWidget;
    m_holder->setObjectName(QStringLiteral("overlayHolder"));
    m_scroll->setWidget(m_holder);
    m_holder->setAutoFillBackground(false); // setWidget turned it on
    if (m_child) {
        m_child->setParent(m_holder);
        m_child->installEventFilter(this);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { revealFocused(now); });
}

void CustomOverlayWidget::revealFocused(QWidget* focused)
{
    // The whole control, not only its text cursor as ensureWidgetVisible()
    // does for a text input.
    if (!focused || !m_holder->isAncestorOf(focused))
        return;
    const QPoint centre = focused->mapTo(m_holder, focused->rect().center());
    m_scroll->ensureVisible(centre.x(), centre.y(), focused->width() / 2 + 8, focused->height() / 2 + 8);
}

void CustomOverlayWidget::captureBackdrop(QWidget* window)
{
    if (!window)
        return;
    setBackdrop(window->grab().toImage());
}

void CustomOverlayWidget::setBackdrop(const QImage& snapshot)
{
    if (snapshot.isNull()) {
        m_blurred = QImage();
    } else {
        // Blurring a reduced copy looks the same and costs a fraction: the
        // result is smooth anyway and is scaled back up when painted.
        const qreal ratio = snapshot.devicePixelRatio();
        const int factor = std::max(1, int(std::min(kBlurX, kBlurY) * ratio / 2));
        const QImage reduced = factor == 1 ? snapshot
                                           : snapshot.scaled(snapshot.size() / factor, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
        m_blurred = gaussianBlur(reduced, kBlurX * ratio / factor, kBlurY * ratio / factor);
    }
    update();
}

void CustomOverlayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_blurred.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_blurred);
    }
    painter.fillRect(rect(), tint());
}

void CustomOverlayWidget::resizeEvent(QResizeEvent*)
{
    m_scroll->setGeometry(rect());
    centreChild();
}

bool CustomOverlayWidget::eventFilter(QObject* watched, QEvent* event)
{
    const bool childChanged = watched == m_child && (event->type() == QEvent::Resize || event->type() == QEvent::Show);
    if (childChanged)
        centreChild();
    return QWidget::eventFilter(watched, event);
}

void CustomOverlayWidget::centreChild()
{
    if (!m_child)
        return;
    // Scroll bars only where the child does not fit; each bar takes room
    // from the other direction.
    const QSize child = m_child->size();
    const QSize room = size();
    bool vertical = child.height() > room.height();
    const bool horizontal = child.width() > room.width() - (vertical ? kScrollBarThickness : 0);
    vertical = child.height() > room.height() - (horizontal ? kScrollBarThickness : 0);
    m_scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize viewport(room.width() - (vertical ? kScrollBarThickness : 0),
                         room.height() - (horizontal ? kScrollBarThickness : 0));
    const QSize area = viewport.expandedTo(child);
    if (m_holder->size() != area)
        m_holder->resize(area);
    m_child->move((area.width() - child.width()) / 2, (area.height() - child.height()) / 2);
}

// Clicks that miss the child are swallowed here.
void CustomOverlayWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CustomOverlayWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CustomOverlayWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CustomOverlayWidget::wheelEvent(QWheelEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------
// DialogBox

namespace {

// A soft glow under a rounded box, like a CSS box-shadow with a spread:
// the box grown by `spread`, blurred, shifted by `offset`, drawn beneath.
class BoxGlowEffect : public QGraphicsEffect {
public:
    BoxGlowEffect(qreal cornerRadius, QObject* parent)
        : QGraphicsEffect(parent), m_cornerRadius(cornerRadius)
    {
    }

    void setCornerRadius(qreal radius)
    {
        m_cornerRadius = radius;
        m_glow = QImage();
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        const qreal reach = kSpread + padding();
        return rect.adjusted(-reach, -reach, reach, reach).united(rect.translated(kOffset).adjusted(-reach, -reach, reach, reach));
    }

protected:
    void draw(QPainter* painter) override
    {
        const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
        if (m_glow.isNull() || m_glowFor != source.size())
            rebuild(source.size());
        const qreal reach = kSpread + padding();
        painter->drawImage(source.topLeft() + kOffset - QPointF(reach, reach), m_glow);
        drawSource(painter);
    }

private:
    static constexpr qreal kBlur = 40;
    static constexpr qreal kSpread = 20;
    static constexpr QPointF kOffset{4, 4};

    // Blur radius to standard deviation, as usual for box shadows.
    static qreal sigma() { return kBlur * 0.57735 + 0.5; }
    static qreal padding() { return std::ceil(3 * sigma()); }

    void rebuild(const QSizeF& size)
    {
        const qreal reach = kSpread + padding();
        QImage image(qCeil(size.width() + 2 * reach), qCeil(size.height() + 2 * reach),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 26));
            const QRectF grown(padding(), padding(), size.width() + 2 * kSpread, size.height() + 2 * kSpread);
            p.drawRoundedRect(grown, m_cornerRadius + kSpread, m_cornerRadius + kSpread);
        }
        m_glow = gaussianBlur(image, sigma(), sigma());
        m_glowFor = size;
    }

    qreal m_cornerRadius;
    QImage m_glow;
    QSizeF m_glowFor;
};

} // namespace

DialogBox::DialogBox(double width, double height, QWidget* parent)
    : DialogBox(width, height, Look{}, parent)
{
}

DialogBox::DialogBox(double width, double height, Look look, QWidget* parent)
    : QWidget(parent), m_look(look)
{
    setObjectName(QStringLiteral("dialogBox"));
    setFixedSize(qRound(width), qRound(height));
    if (m_look.glow)
        setGraphicsEffect(new BoxGlowEffect(m_look.cornerRadius, this));
}

void DialogBox::setCornerRadius(qreal radius)
{
    m_look.cornerRadius = radius;
    if (auto* glow = dynamic_cast<BoxGlowEffect*>(graphicsEffect()))
        glow->setCornerRadius(radius);
    update();
}

void DialogBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    const qreal radius = m_look.cornerRadius;
    if (m_look.border) {
        painter.setPen(QPen(AppColors::grey, 1));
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
quint64 nextOpenOrder = 1;
} // namespace

OverlayDialog::OverlayDialog(QWidget* context, QWidget* box)
    : QDialog(context ? context->window() : nullptr), m_window(context ? context->window() : nullptr), m_box(box)
{
    setObjectName(QStringLiteral("overlayDialog"));
    if (m_window)
        setWindowFlags(Qt::Widget); // a layer inside the window, not a window of its own
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_overlay = new CustomOverlayWidget(box, this);
    layout->addWidget(m_overlay);
}

QList<OverlayDialog*> OverlayDialog::shownIn(QWidget* window)
{
    QList<OverlayDialog*> dialogs;
    if (!window)
        return dialogs;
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

void OverlayDialog::showOverlay()
{
    if (!m_window) {
        show();
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == m_window)
        m_previousFocus = focused;

    m_overlay->captureBackdrop(m_window);
    setProperty(kOpenOrderProperty, nextOpenOrder++);
    coverWindow();
    m_window->installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::coverWindow()
{
    if (m_window)
        setGeometry(m_window->rect());
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            coverWindow();
        } else if (event->type() == QEvent::ChildAdded) {
            // A widget added to the window later would be stacked above the
            // dialogs: put them back on top, oldest first.
            auto* added = static_cast<QChildEvent*>(event)->child();
            if (!qobject_cast<OverlayDialog*>(added)) {
                QPointer<QWidget> window = m_window;
                QPointer<QObject> addedLater = added;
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

bool OverlayDialog::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab cycle through the dialog's own controls only.
    QWidget* start = QApplication::focusWidget();
    if (!start || (start != this && !isAncestorOf(start)))
        start = this;
    QWidget* candidate = start;
    while (true) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            break;
        if (candidate != this && isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void OverlayDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// showOverlayDialog

namespace {

// Turns "finished" or "destroyed" into one signal that outlives the dialog.
class DialogWatcher : public QObject {
    Q_OBJECT
public:
    void finish(int result)
    {
        if (m_done)
            return;
        m_done = true;
        emit done(result);
    }

signals:
    void done(int result);

private:
    bool m_done = false;
};

} // namespace

QCoro::Task<int> showOverlayDialog(OverlayDialog* dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;

    DialogWatcher watcher;
    QObject::connect(dialog, &QDialog::finished, &watcher, [&watcher](int result) { watcher.finish(result); });
    QObject::connect(dialog, &QObject::destroyed, &watcher, [&watcher] { watcher.finish(QDialog::Rejected); });
    QPointer<OverlayDialog> guard(dialog);

    auto closed = qCoro(&watcher, &DialogWatcher::done);
    dialog->showOverlay();
    const int result = co_await closed;

    if (guard) {
        guard->hide();
        guard->deleteLater();
    }
    co_return result;
}

#include "overlay_dialog.moc"
