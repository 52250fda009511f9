#pragma once

#include "app_icons.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The application's standard button: a black box of a fixed size with a
// one-pixel border in `color` and corners rounded 10. Inside, from the left:
// 12 of space, the icon in `color` (when given), 7 of space, the text in
// `color` ("Roboto" 14, weight 600). A click anywhere on the box runs onTap
// and then emits tapped(). The button is never disabled: a button shown as
// inactive (dark colour) gets an action that checks its own condition.
class IconTextButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftGap = 12;
    static constexpr int kIconTextGap = 7;
    static constexpr int kIconSize = 24;

    IconTextButton(const QString& text, double width, double height, const QColor& color,
                   std::optional<AppIcon> icon = std::nullopt, std::function<void()> onTap = {},
                   QWidget* parent = nullptr);

    // With an image as the icon (drawn 24 x 24, tinted in `color`).
    IconTextButton(const QString& text, double width, double height, const QColor& color, const QPixmap& icon,
                   std::function<void()> onTap = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    std::optional<AppIcon> icon() const { return icon_; }
    void setIcon(std::optional<AppIcon> icon);
    void setIconPixmap(const QPixmap& icon);
    void setOnTap(std::function<void()> onTap);

    bool hasIcon() const { return icon_ || !iconPixmap_.isNull(); }
    // Left edge of the text inside the box: 19 without an icon.
    int textLeft() const;

    // Runs the action as a click would.
    void tap();

    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString text_;
    QColor color_;
    std::optional<AppIcon> icon_;
    QPixmap iconPixmap_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};
