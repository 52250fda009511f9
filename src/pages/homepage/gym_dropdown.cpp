#include "gym_dropdown.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"

#include <QAbstractItemView>
#include <QPainter>

GymDropDown::GymDropDown(const QList<Gym>& gyms, const QString& selectedId, QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("gymDropDown"));
    setFixedSize(kWidth, kHeight);
    setFont(appFont(QStringLiteral("Roboto"), 16));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    for (const Gym& gym : gyms)
        addItem(gym.name, gym.id);
    setCurrentIndex(selectedId.isEmpty() ? -1 : findData(selectedId));

    // The open list: a pop-up panel in the panel colour.
    view()->setFont(font());
    view()->setStyleSheet(QStringLiteral("QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
                                         " selection-background-color: %4; selection-color: %5; outline: 0; }")
                              .arg(AppColors::panel.name(), AppColors::lightGrey.name(), AppColors::grey.name(),
                                   AppColors::darkBlueGrey.name(), AppColors::accent.name()));

    connect(this, &QComboBox::activated, this, [this](int index) { emit gymChosen(itemData(index).toString()); });
}

QString GymDropDown::selectedId() const { return currentIndex() < 0 ? QString() : currentData().toString(); }

void GymDropDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::grey, 1));
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

    constexpr int arrow = 24;
    constexpr int side = 10;
    const QRectF arrowRect(width() - side - arrow, (height() - arrow) / 2.0, arrow, arrow);
    paintAppIcon(painter, AppIcon::ArrowDropDown, arrowRect, AppColors::lightGrey);

    const QRect textRect(side, 0, int(arrowRect.left()) - side - 4, height());
    painter.setFont(font());
    painter.setPen(AppColors::lightGrey);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
}
