#pragma once

#include <QColor>
#include <QLineEdit>
#include <QTimer>

// A one-line text input that draws its own blinking text cursor in a colour
// of the caller's choice (the style's own cursor is an inverted line that
// cannot be coloured). Everything else is an ordinary QLineEdit: give it its
// look with a style sheet or palette as usual.
class AppTextInput : public QLineEdit {
    Q_OBJECT
public:
    explicit AppTextInput(const QColor& cursorColor, QWidget* parent = nullptr);

    QColor cursorColor() const { return cursorColor_; }

    // Where the cursor line is drawn, in the input's coordinates.
    QRect cursorLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restartBlink();

    QColor cursorColor_;
    QTimer blink_;
    bool cursorOn_ = true;
};
