#pragma once

#include <functional>

class QWidget;

// Makes `widget` run `action` on a left click: a press and a release inside
// the widget. Press and release are consumed; children that take no mouse
// events pass theirs on to the widget as usual.
void onTap(QWidget* widget, std::function<void()> action);
