#pragma once

#include <QAccessible>

#include <functional>

class QWidget;

// Makes a custom-painted control usable through assistive technology: it
// reports `role` (QAccessible::Button, MenuItem, Link, ListItem, ...) and a
// press action that runs `press`, as a click would. Call it in the control's
// constructor; name the control with setAccessibleName (its visible text, or a
// short description when it shows only an icon).
void makeAccessiblePressable(QWidget* widget, QAccessible::Role role, std::function<void()> press);

// Runs the press action given to makeAccessiblePressable; false when the
// widget has none.
bool pressAccessibly(QWidget* widget);
