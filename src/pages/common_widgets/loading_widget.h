#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The loading view: the whole area black with a circular progress indicator
// (a turning arc that grows and shrinks) in the accent colour, centred. It
// animates only while shown.
class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIndicatorSize = 36;
    static constexpr qreal kStrokeWidth = 4;

    explicit LoadingWidget(QWidget* parent = nullptr);

    bool isAnimating() const { return frameTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer frameTimer_;
    QElapsedTimer clock_;
};
