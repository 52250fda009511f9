#pragma once

#include <QPixmap>
#include <QWidget>

// The application logo ("assets/icons/app_logo.png") drawn `width` wide at
// its own aspect ratio.
class AppLogo : public QWidget {
    Q_OBJECT
public:
    explicit AppLogo(qreal width, QWidget* parent = nullptr);

    QSizeF logoSize() const { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
    QSizeF size_;
};
