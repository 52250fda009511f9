#pragma once

#include "app_icons.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

// A picture from an https URL (ImageLoader), drawn scaled into the widget
// with optionally rounded corners. Pictures are kept in a process-wide cache
// by URL, and widgets asking for the same URL at once share one request, so
// a screen that rebuilds shows its pictures again without fetching them.
// While loading the area stays empty; after a failure it shows the fallback
// look: the fallback colour (none by default, so the area stays empty) and
// the fallback icon when one is set.
class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit {
        fitWidth, // as wide as the widget, centred vertically, cut where it overflows
        cover,    // fills the widget, centred, cut where it overflows
        contain,  // whole picture inside the widget, centred
    };
    enum class Status { none, loading, loaded, failed };

    explicit NetworkImage(QWidget* parent = nullptr);

    // Starts loading `url` (unless cached). An empty or refused URL fails at once.
    void setUrl(const QUrl& url);
    QUrl url() const { return url_; }

    void setFit(Fit fit);
    // Corner radius of the two top and/or the two bottom corners.
    void setCornerRadius(qreal radius, bool roundTop = true, bool roundBottom = true);
    void setFallbackColor(const QColor& color);
    void setFallbackIcon(std::optional<AppIcon> icon, int size = 50, const QColor& color = Qt::gray);

    Status status() const { return status_; }
    QImage image() const { return image_; }

    // Forgets every cached picture.
    static void clearCache();

signals:
    void statusChanged(NetworkImage::Status status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct PictureRequests;
    void finish(const QUrl& url, const QImage& image);
    void setStatus(Status status);

    QUrl url_;
    Status status_ = Status::none;
    QImage image_;
    Fit fit_ = Fit::fitWidth;
    qreal radius_ = 0;
    bool roundTop_ = true;
    bool roundBottom_ = true;
    QColor fallbackColor_ = Qt::transparent;
    std::optional<AppIcon> fallbackIcon_;
    int fallbackIconSize_ = 50;
    QColor fallbackIconColor_ = Qt::gray;
};
