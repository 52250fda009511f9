/*
 * Loads pictures by URL and paints them scaled and clipped. setUrl() resets the widget and hands
 * it to PictureRequests, which answers from its cache or queues the widget behind one fetch per
 * URL; either way the result arrives through finish(). The status set there decides what
 * paintEvent() draws. Cache and waiting lists are shared by the widgets of the process and have no
 * locking, so all of this belongs on the GUI thread.
 */
#include "network_image.h"

#include "network/image_loader.h"

#include <QCache>
#include <QDebug>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

// The pictures of the process: decoded images by URL, and the widgets
// waiting for a URL whose request is under way.
struct PictureRequests {
    // The cache limit counts decoded bytes: a 1920 x 1080 picture at four bytes per pixel costs
    // 8294400, so about eight of them fit.
    static constexpr qint64 cacheBytes = 64 * 1024 * 1024;

    static PictureRequests& instance() {
        static PictureRequests requests;
        return requests;
    }

    QCache<QString, QImage> images{cacheBytes};
    QHash<QString, QList<QPointer<NetworkImage>>> waiting;

    static QString keyOf(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

    void request(NetworkImage* widget, const QUrl& url) {
        const QString key = keyOf(url);
        if (const QImage* cached = images.object(key)) {
            // The cache owns this image. finish() copies it before emitting statusChanged, so a
            // slot that alters the cache does not affect the widget's copy.
            widget->finish(url, *cached);
            return;
        }
        auto& list = waiting[key];
        list.append(widget);
        // Only the first waiter starts the request; later ones just join the list. The fetch comes
        // last because its completion removes this entry, after which the reference to the list is
        // no longer valid.
        if (list.size() == 1)
            fetch(url);
    }

    // Runs on without anyone awaiting it; the waiting widgets get the result.
    static QCoro::Task<> fetch(QUrl url) {
        // The URL is a by-value parameter, so the coroutine keeps its own copy across the wait. A
        // failed download and a failed decode both leave this image null, which finish() reports
        // as failed.
        QImage image;
        try {
            const QByteArray bytes = co_await ImageLoader::fetch(url);
            if (!image.loadFromData(bytes))
                qDebug().noquote() << "picture could not be decoded:" << url.toString(QUrl::RemoveQuery);
        } catch (const std::exception& error) {
            qDebug().noquote() << "picture could not be loaded:" << url.toString(QUrl::RemoveQuery) << "-"
                               << errorText(error);
        }
        auto& self = instance();
        const QString key = keyOf(url);
        // The cache takes ownership and evicts less recently used pictures to make room. One
        // larger than the whole limit is deleted at once, yet the waiting widgets still receive
        // their own copy. Failures are not stored, so a later setUrl() tries again.
        if (!image.isNull())
            self.images.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
        // The entry is removed before anyone is told, so a widget that asks for the same URL from
        // its statusChanged slot starts a new list instead of changing the one being walked.
        // Widgets destroyed meanwhile have become null and are skipped.
        const QList<QPointer<NetworkImage>> widgets = self.waiting.take(key);
        for (const auto& widget : widgets)
            if (widget)
                widget->finish(url, image);
    }
};

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to what holds the picture
}

void NetworkImage::setUrl(const QUrl& url) {
    // url_ has to be set before the request, since finish() drops results for a different URL.
    url_ = url;
    image_ = QImage();
    if (!ImageLoader::isAllowed(url)) {
        setStatus(Status::failed);
        update();
        return;
    }
    // The loading status precedes the request because a cached picture finishes inside request();
    // listeners then see loading and loaded before setUrl() returns.
    setStatus(Status::loading);
    update();
    PictureRequests::instance().request(this, url);
}

void NetworkImage::finish(const QUrl& url, const QImage& image) {
    if (url != url_) // asked for another picture meanwhile
        return;
    image_ = image;
    setStatus(image.isNull() ? Status::failed : Status::loaded);
    update();
}

void NetworkImage::setStatus(Status status) {
    if (status == status_)
        return;
    // The field is updated before the signal, so a slot that calls status() reads the new value.
    status_ = status;
    emit statusChanged(status);
}

void NetworkImage::setFit(Fit fit) {
    fit_ = fit;
    update();
}

void NetworkImage::setCornerRadius(qreal radius, bool roundTop, bool roundBottom) {
    radius_ = radius;
    roundTop_ = roundTop;
    roundBottom_ = roundBottom;
    update();
}

void NetworkImage::setFallbackColor(const QColor& color) {
    fallbackColor_ = color;
    update();
}

void NetworkImage::setFallbackIcon(std::optional<AppIcon> icon, int size, const QColor& color) {
    fallbackIcon_ = icon;
    fallbackIconSize_ = size;
    fallbackIconColor_ = color;
    update();
}

void NetworkImage::clearCache() {
    // Widgets keep the copies they already show, and requests under way still add their pictures
    // when they complete.
    PictureRequests::instance().images.clear();
}

namespace {
// The widget's outline with the chosen corners rounded.
QPainterPath outline(const QRectF& r, qreal radius, bool top, bool bottom) {
    QPainterPath path;
    const qreal t = top ? radius : 0;
    const qreal b = bottom ? radius : 0;
    // The path runs clockwise from just after the top left corner. Qt measures angles
    // counter-clockwise from three o'clock, so each corner sweeps by -90; the top right one goes
    // from 90 to 0.
    path.moveTo(r.left() + t, r.top());
    path.lineTo(r.right() - t, r.top());
    if (t > 0)
        path.arcTo(QRectF(r.right() - 2 * t, r.top(), 2 * t, 2 * t), 90, -90);
    path.lineTo(r.right(), r.bottom() - b);
    if (b > 0)
        path.arcTo(QRectF(r.right() - 2 * b, r.bottom() - 2 * b, 2 * b, 2 * b), 0, -90);
    path.lineTo(r.left() + b, r.bottom());
    if (b > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * b, 2 * b, 2 * b), 270, -90);
    path.lineTo(r.left(), r.top() + t);
    if (t > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * t, 2 * t), 180, -90);
    path.closeSubpath();
    return path;
}

QRectF placed(const QSizeF& picture, const QRectF& area, NetworkImage::Fit fit) {
    // An empty picture would lead to a division by zero below.
    if (picture.isEmpty())
        return {};
    qreal scale = 1;
    switch (fit) {
    case NetworkImage::Fit::fitWidth:
        scale = area.width() / picture.width();
        break;
    case NetworkImage::Fit::cover:
        scale = qMax(area.width() / picture.width(), area.height() / picture.height());
        break;
    case NetworkImage::Fit::contain:
        scale = qMin(area.width() / picture.width(), area.height() / picture.height());
        break;
    }
    const QSizeF size = picture * scale;
    // For a 200 x 100 picture in a 100 x 100 area, fitWidth and contain scale by 0.5 to 100 x 50,
    // placed 25 down; cover scales by 1 and starts at x = -50, so 50 pixels overflow on each side.
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}
} // namespace

void NetworkImage::paintEvent(QPaintEvent*) {
    if (status_ == Status::loading || status_ == Status::none)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    // The clip applies to the picture, the fallback colour and the icon alike, and cuts what
    // placed() lets overflow.
    painter.setClipPath(outline(area, radius_, roundTop_, roundBottom_));
    if (status_ == Status::loaded) {
        painter.drawImage(placed(image_.deviceIndependentSize(), area, fit_), image_);
        return;
    }
    if (fallbackColor_.alpha() > 0)
        painter.fillRect(area, fallbackColor_);
    if (fallbackIcon_) {
        const qreal s = fallbackIconSize_;
        paintAppIcon(painter, *fallbackIcon_, QRectF(area.center() - QPointF(s / 2, s / 2), QSizeF(s, s)),
                     fallbackIconColor_);
    }
}
