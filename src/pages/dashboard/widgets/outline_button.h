#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

namespace participant_detail {

// A button drawn as a rounded frame around an optional image and a text:
// 40 high, corners rounded 10, 16 of space at both ends. Pressed with a
// click, Enter or Space; a thicker white frame shows the keyboard focus.
class OutlineButton : public QWidget {
public:
    OutlineButton(const QString& text, const QColor& frame, const QColor& textColor, const QPixmap& image,
                  int imageWidth, std::function<void()> action, QWidget* parent = nullptr);

    void setColors(const QColor& frame, const QColor& textColor);
    QColor frameColor() const { return frame_; }
    QColor textColor() const { return textColor_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int kPadding = 16;

    QString text_;
    QColor frame_;
    QColor textColor_;
    QPixmap image_;
    int imageWidth_ = 0;
};

} // namespace participant_detail
