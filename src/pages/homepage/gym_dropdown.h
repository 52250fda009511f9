#pragma once

#include "BO/gym.h"

#include <QComboBox>
#include <QList>
#include <QPointer>

class PopupLayer;
class QListView;

// The gym drop-down of the home screen: a box 240 x 36 with a thin grey
// border and corners rounded 5. Each entry shows a gym's name ("Roboto" 16)
// and stands for its id; the entry whose id is `selectedId` is shown, none
// when it is empty or unknown. gymChosen() fires when the user picks an entry.
//
// The open list is a pop-up panel as wide as the box, below it (above when
// there is no room) and always inside the window; long names are cut with an
// ellipsis. Up and Down move in it, Enter or Space chooses, Escape or a click
// outside closes it.
class GymDropDown : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 36;
    static constexpr int kMaxVisibleRows = 8;

    GymDropDown(const QList<Gym>& gyms, const QString& selectedId, QWidget* parent = nullptr);

    QString selectedId() const;

    void showPopup() override;
    void hidePopup() override;
    // The open list, or null.
    QListView* popupList() const;

signals:
    void gymChosen(const QString& gymId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void choose(int row);

    QPointer<PopupLayer> popup_;
};
