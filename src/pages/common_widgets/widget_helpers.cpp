#include "widget_helpers.h"

#include "app_assets.h"
#include "app_icons.h"

#include "cubits/text_controller.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

void paintBlack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
}

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

void bindInput(QLineEdit* input, const std::shared_ptr<TextController>& controller) {
    input->setText(controller->text());
    // Read back from the input, since its maximum length can cut what setText was given: "abcdef"
    // with a limit of 4 leaves "abcd" in both.
    controller->setText(input->text());
    QObject::connect(input, &QLineEdit::textChanged, controller.get(), &TextController::setText);
    QObject::connect(controller.get(), &TextController::textChanged, input, [input](const QString& text) {
        // Stops the echo: a text typed here comes back from the holder, and setting it again would
        // move the cursor to the end.
        if (input->text() != text)
            input->setText(text);
    });
}

namespace {
class WindowSizeFollower : public QObject {
public:
    WindowSizeFollower(QWidget* widget, std::function<void(const QSize&)> apply)
        : QObject(widget), widget_(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            attach();
        else if (watched == window_ && event->type() == QEvent::Resize)
            apply_(window_->size());
        return false;
    }

private:
    void attach() {
        QWidget* window = widget_->window();
        if (window != window_) {
            // When the widget is itself the window, the filter installed in the constructor
            // already serves it. It is then neither added nor removed here; removing it would lose
            // the Show and ParentChange events that lead to attach.
            if (window_ && window_ != widget_)
                window_->removeEventFilter(this);
            window_ = window;
            if (window != widget_)
                window->installEventFilter(this);
        }
        // Runs even when the window is the same, so each show applies its present size.
        apply_(window->size());
    }

    QWidget* widget_;
    QPointer<QWidget> window_;
    std::function<void(const QSize&)> apply_;
};
} // namespace

void followWindowSize(QWidget* widget, std::function<void(const QSize&)> apply) {
    new WindowSizeFollower(widget, std::move(apply));
}

QToolButton* iconButton(AppIcon icon, const QColor& color, int iconSize, QSize area, const QString& accessibleName,
                        const QString& objectName, std::function<void()> action) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setIcon(appIcon(icon, color, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFixedSize(area);
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    // The unfocused border is transparent rather than absent, so the focus ring does not shift the
    // icon.
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 6px;"
                                         " background: transparent; padding: 0; }"
                                         " QToolButton:focus { border-color: white; }"));
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

QToolButton* closeButton(CloseCross cross, int crossSize, int area, const QString& objectName,
                         std::function<void()> action) {
    QToolButton* button = iconButton(AppIcon::Cross, Qt::white, crossSize, QSize(area, area), QStringLiteral("Close"),
                                     objectName, std::move(action));
    if (cross == CloseCross::asset) {
        const QPixmap source = assetPixmap(QStringLiteral("assets/icons/close.png"));
        if (!source.isNull()) {
            const qreal ratio = qApp->devicePixelRatio();
            QPixmap shown =
                tintedPixmap(source, Qt::white).scaledToWidth(qRound(crossSize * ratio), Qt::SmoothTransformation);
            shown.setDevicePixelRatio(ratio);
            button->setIcon(QIcon(shown));
        }
    }
    return button;
}
