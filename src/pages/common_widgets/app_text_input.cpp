#include "app_text_input.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>

namespace {

// Keeps the style's look but gives its text cursor no width, so only the
// cursor the input paints itself shows.
class NoTextCursorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

AppTextInput::AppTextInput(const QColor& cursorColor, QWidget* parent) : QLineEdit(parent), cursorColor_(cursorColor) {
    auto* style = new NoTextCursorStyle;
    // setStyle() does not take ownership, so the input becomes the parent and deletes the style
    // with itself.
    style->setParent(this);
    setStyle(style);
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers one on-and-off cycle: 1000 ms gives a flip every 500 ms. Zero or less
    // means no blinking, and restartBlink() then leaves the cursor steadily lit.
    blink_.setInterval(flash > 0 ? flash / 2 : 0);
    connect(&blink_, &QTimer::timeout, this, [this] {
        cursorOn_ = !cursorOn_;
        update();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, &AppTextInput::restartBlink);
    connect(this, &QLineEdit::textChanged, this, &AppTextInput::restartBlink);
}

QRect AppTextInput::cursorLine() const {
    // cursorRect() spans 5 before and 4 after the cursor position.
    const QRect around = cursorRect();
    return QRect(around.left() + 5, around.top(), 1, around.height());
}

void AppTextInput::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!hasFocus() || !cursorOn_ || hasSelectedText() || isReadOnly())
        return;
    QPainter painter(this);
    painter.fillRect(cursorLine(), cursorColor_);
}

void AppTextInput::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    restartBlink();
}

void AppTextInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    blink_.stop();
    update();
}

void AppTextInput::restartBlink() {
    cursorOn_ = true;
    // start() on a running timer begins its interval anew, so the cursor stays lit while the user
    // types.
    if (hasFocus() && blink_.interval() > 0)
        blink_.start();
    update();
}
