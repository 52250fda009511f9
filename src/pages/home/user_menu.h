#pragma once

#include "pages/common_widgets/popup_layer.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// The pill with the signed-in user's name: dark blue-grey, a white person
// icon, the name (white, 14, one line, at most 300 wide, cut with an
// ellipsis) and a white downward arrow. A click, or Enter or Space while it
// has the keyboard focus, emits clicked().
class UserButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kMaxNameWidth = 300;

    explicit UserButton(const QString& userName, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* name_ = nullptr;
};

// The user menu: a pop-up panel 200 x 120 (panel colour, thin grey border,
// corners rounded 10) at `kPanelLeft` from the window's left edge and
// `kBelowButtonTop` below the top of `userButton`, over a transparent layer
// on the whole window. A click outside the panel or Escape closes the menu;
// closing deletes it. The panel shows a downward arrow over the entries
// "Change password" (key icon) and "Logout" (exit icon); the arrow keys move
// between them and Enter or Space chooses one.
class UserMenu : public PopupLayer {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 200;
    static constexpr int kPanelHeight = 120;
    static constexpr int kPanelLeft = 540;
    static constexpr int kBelowButtonTop = 50;

    // Opens the menu over the window of `screen`; it also closes when
    // `screen` goes away.
    UserMenu(QWidget* screen, QWidget* userButton, std::function<void(UserMenu*)> onChangePassword,
             std::function<void(UserMenu*)> onLogout);
};
