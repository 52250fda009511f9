#pragma once

#include <QString>
#include <Qt>

// The application's scroll bar look as a style sheet: `thickness` thick, a
// white rounded thumb on a visible dark blue-grey track, no arrow buttons.
// Set it on the QScrollBar itself.
QString appScrollBarStyle(Qt::Orientation orientation, int thickness = 10);
