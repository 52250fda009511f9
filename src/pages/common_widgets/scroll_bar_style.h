#pragma once

#include <QString>
#include <Qt>

class QScrollArea;

// The application's scroll bar look as a style sheet: `thickness` thick, a
// white rounded thumb on a visible dark blue-grey track, no arrow buttons.
// Set it on the QScrollBar itself.
QString appScrollBarStyle(Qt::Orientation orientation, int thickness = 10);

// Sets `area` up as a page's scroll area: no frame, black, the content
// resized with it, scrolling in `orientation` only with the application's
// scroll bar (always shown when horizontal), and no Tab stop of its own (its
// controls scroll into view when focused).
void setUpPageScrollArea(QScrollArea* area, const QString& objectName, Qt::Orientation orientation);
