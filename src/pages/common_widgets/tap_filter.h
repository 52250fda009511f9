#pragma once

#include <QAccessible>

#include <functional>

class QObject;
class QWidget;

// Makes `widget` a pressable control: `action` runs on a left click (a press
// and a release inside the widget), on Enter or Space while the widget has
// the keyboard focus (it joins the Tab order), and through the press action
// of assistive technology, which sees it in `role`. Press and release are
// consumed; children that take no mouse events pass theirs on to the widget
// as usual. Name the widget with setAccessibleName when it shows no text of
// its own.
void onTap(QWidget* widget, std::function<void()> action, QAccessible::Role role = QAccessible::Button);

// Runs `action` for every press of Enter (Return or the keypad's Enter) that
// reaches `target`: its own, and those its children leave unused (a dialog
// whose fields all confirm with Enter).
void onEnterKey(QObject* target, std::function<void()> action);
