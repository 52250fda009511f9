#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// The pill with the signed-in user's name: dark blue-grey, a white person
// icon, the name (white, 14, one line, at most 300 wide, cut with an
// ellipsis) and a white downward arrow. A click emits clicked().
class UserButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kMaxNameWidth = 300;

    explicit UserButton(const QString& userName, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_name = nullptr;
};

// The user menu: a transparent layer over the whole of `screen` holding a
// panel 200 x 120 (panel colour, thin grey border, corners rounded 10) at
// `panelLeftInWindow` from the window's left edge and `panelTop` in the
// screen's coordinates. A click outside the panel closes the menu; closing
// deletes it. The panel shows a downward arrow over the entries
// "Change password" (key icon) and "Logout" (exit icon).
class UserMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 200;
    static constexpr int kPanelHeight = 120;

    UserMenu(QWidget* screen, int panelLeftInWindow, int panelTop, std::function<void(UserMenu*)> onChangePassword,
             std::function<void(UserMenu*)> onLogout);

    QWidget* panel() const { return m_panel; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_panel = nullptr;
    QPointer<QWidget> m_screen;
};
