#pragma once

#include <QColor>
#include <QComboBox>
#include <QPointer>

class PopupLayer;
class QListView;

// A drop-down box of the application: a black box with a thin grey border
// and corners rounded 5, the current entry (or, with none, the placeholder
// text in grey) cut with an ellipsis, and a downward arrow. The open list is
// a pop-up panel as wide as the box, below it (above when there is no room)
// and always inside the window; long entries are cut with an ellipsis. Up
// and Down move in it, Enter or Space chooses, Escape or a click outside
// closes it; choosing emits activated() as QComboBox does.
class PopupDropDown : public QComboBox {
    Q_OBJECT
public:
    struct Look {
        QColor text;      // the shown entry
        QColor focusRing; // the border while the box has the keyboard focus
        qreal focusWidth; // its width
        QColor listBackground;
        QColor listText;
        int textInset; // left of the text and right of the arrow
    };
    static constexpr int kMaxVisibleRows = 8;

    explicit PopupDropDown(const Look& look, QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;
    // The open list ("<objectName>List" in the panel), or null.
    QListView* popupList() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void choose(int row);

    Look look_;
    QPointer<PopupLayer> popup_;
};
