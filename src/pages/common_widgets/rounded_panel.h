#pragma once

#include <QAccessible>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

// A box filled with `fill`, with a 1-wide `border` (none when the colour is
// invalid) and corners rounded `radius`: dialog boxes, pop-up panels, header
// bands and the frames of edited cells. A click on it that no child takes
// ends here, so that a pop-up layer beneath does not take it as a click
// outside. With arrow keys on, Up and Down move the keyboard focus between
// the controls inside, as in a list.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(const QColor& fill, const QColor& border, qreal radius, QWidget* parent = nullptr);

    void setArrowKeysMoveFocus(bool on) { arrowKeys_ = on; }
    void setBorder(const QColor& border);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    qreal radius_;
    bool arrowKeys_ = false;
};

// One entry of a pop-up list or menu: a click, Enter or Space runs `action`
// (also through assistive technology, in `role`); the entry under the
// keyboard focus is highlighted (dark blue-grey, rounded); Up and Down move
// to the entry before or after it; a focused entry scrolls into view inside
// a scroll area. Lay the entry's content out inside; children should let
// the mouse through (Qt::WA_TransparentForMouseEvents).
//
// An entry that is on or off (a category attached or not) is given its
// value with setChecked: assistive technology then sees it checkable and
// checked, and a press turns it over, announced, before `action` runs. The
// entry's content shows the value; it is drawn from the records again after
// the action.
class PopupEntry : public QWidget {
    Q_OBJECT
public:
    PopupEntry(const QString& accessibleName, std::function<void()> action,
               QAccessible::Role role = QAccessible::MenuItem, QWidget* parent = nullptr);

    void setChecked(bool checked);
    std::optional<bool> checked() const { return checked_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<bool> checked_;
};
