#pragma once

#include "pages/common_widgets/popup_drop_down.h"

#include <QSize>
#include <QStringList>

// A drop-down of the form on black: a box with a thin border (gold while
// focused) and corners rounded 5, its open list a pop-up panel below it.
// The hint shows while no entry is chosen.
class FormDropDown : public PopupDropDown {
    Q_OBJECT
public:
    FormDropDown(const QStringList& entries, int current, const QString& hint, QSize size, QWidget* parent = nullptr);
};
