#pragma once

#include "BO/gym.h"

#include "pages/common_widgets/popup_drop_down.h"

#include <QList>

// The gym drop-down of the home screen: a box 240 x 36 whose entries show
// the gyms' names ("Roboto" 16, light grey) and stand for their ids; the
// entry whose id is `selectedId` is shown, none when it is empty or unknown.
// A white ring shows the keyboard focus. gymChosen() fires when the user
// picks an entry.
class GymDropDown : public PopupDropDown {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 36;

    GymDropDown(const QList<Gym>& gyms, const QString& selectedId, QWidget* parent = nullptr);

    QString selectedId() const;

signals:
    void gymChosen(const QString& gymId);
};
