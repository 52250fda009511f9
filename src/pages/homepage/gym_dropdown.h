#pragma once

#include "BO/gym.h"

#include <QComboBox>
#include <QList>

// The gym drop-down of the home screen: a box 240 x 36 with a thin grey
// border and corners rounded 5. Each entry shows a gym's name ("Roboto" 16)
// and stands for its id; the entry whose id is `selectedId` is shown, none
// when it is empty or unknown. gymChosen() fires when the user picks an entry.
class GymDropDown : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 36;

    GymDropDown(const QList<Gym>& gyms, const QString& selectedId, QWidget* parent = nullptr);

    QString selectedId() const;

signals:
    void gymChosen(const QString& gymId);

protected:
    void paintEvent(QPaintEvent* event) override;
};
