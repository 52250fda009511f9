#include "gym_dropdown.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"

GymDropDown::GymDropDown(const QList<Gym>& gyms, const QString& selectedId, QWidget* parent)
    : PopupDropDown({AppColors::lightGrey, Qt::white, 1.5, AppColors::panel, AppColors::lightGrey, 10}, parent) {
    setObjectName(QStringLiteral("gymDropDown"));
    setFixedSize(kWidth, kHeight);
    setFont(roboto(16));
    for (const Gym& gym : gyms)
        addItem(gym.name, gym.id);
    setCurrentIndex(selectedId.isEmpty() ? -1 : findData(selectedId));

    connect(this, &QComboBox::activated, this, [this](int index) { emit gymChosen(itemData(index).toString()); });
}

QString GymDropDown::selectedId() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}
