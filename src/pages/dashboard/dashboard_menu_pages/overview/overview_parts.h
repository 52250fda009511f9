#pragma once

#include "BO/event_details.h"

#include <QString>

class ElidedLabel;
class QLabel;
class QVBoxLayout;
class QWidget;

// What the overview's pieces share: their captions and values, a column
// without margins and the size of their buttons.
namespace overview {

constexpr int kButtonWidth = 180;
constexpr int kButtonHeight = 36;

// Captions are grey "Roboto" 12 bold; values light grey "Roboto" 20.
QLabel* caption(const QString& text, const QString& objectName, QWidget* parent);
QLabel* value(const QString& text, const QString& objectName, QWidget* parent);
ElidedLabel* elidedValue(const QString& text, const QString& objectName, QWidget* parent);

QVBoxLayout* column(QWidget* widget, int spacing = 0);

// A caption with its value below it.
QWidget* captioned(const QString& captionText, QWidget* content, const QString& objectName, QWidget* parent);

bool hasStartDate(const EventDetails& details);

} // namespace overview
