#include "scroll_bar_style.h"

#include "app_colors.h"
#include "widget_helpers.h"

#include <QScrollArea>
#include <QScrollBar>

QString appScrollBarStyle(Qt::Orientation orientation, int thickness) {
    const bool horizontal = orientation == Qt::Horizontal;
    const QString kind = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    const QString side = horizontal ? QStringLiteral("height") : QStringLiteral("width");
    const QString length = horizontal ? QStringLiteral("min-width") : QStringLiteral("min-height");
    // The two-text arg call fills %1 and %2 in one pass; each later call fills the lowest number
    // left. A thickness of 10 gives a 10px bar with a 5px radius, and 40px is the thumb's least
    // length.
    return QStringLiteral("QScrollBar:%1 { %2: %3px; background: %4; border: none; margin: 0; }"
                          "QScrollBar::handle:%1 { background: white; border-radius: %5px; %6: 40px; }"
                          "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { width: 0; height: 0; border: none; }"
                          "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }")
        .arg(kind, side)
        .arg(thickness)
        .arg(AppColors::darkBlueGrey.name())
        .arg(thickness / 2)
        .arg(length);
}

void setUpPageScrollArea(QScrollArea* area, const QString& objectName, Qt::Orientation orientation) {
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    paintBlack(area->viewport());
    if (orientation == Qt::Horizontal) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Shown whenever there is something to scroll: a bar with nothing to
        // scroll would only be a white stripe along the page.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->horizontalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Horizontal));
    } else {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical));
    }
}
