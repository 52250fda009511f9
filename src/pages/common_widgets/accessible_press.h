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

// Makes a pressable control (made so by makeAccessiblePressable or onTap)
// one that is on or off, as a check box or a checkable menu entry: assistive
// technology sees it checkable and `checked`, and its toggle action presses
// it. A later call that changes the value announces the change, so that a
// screen reader says it. Does nothing for a control that is not pressable.
void setAccessibleChecked(QWidget* widget, bool checked);
