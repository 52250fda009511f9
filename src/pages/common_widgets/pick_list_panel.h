#pragma once

#include "app_colors.h"
#include "rounded_panel.h"

#include <QMargins>
#include <QSize>
#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The panel of an open pick list (the content of its PopupLayer): `size`
// big, rounded 10, filled and framed as its look says. Its entries go into
// column(), a column with no margins or spacing of its own, whose widgets
// are children of content(). A panel given a `scrollName` holds the column
// in a scroll area of that name, which scrolls up and down once the entries
// are longer than the panel (its scroll bar in the application's look) and
// never sideways; the frame margins keep the border visible beside it.
// Without one the column is the panel's own.
struct PickListLook {
    QColor fill = AppColors::panel;
    QColor border = AppColors::lightGrey;
    int scrollBarWidth = 6;
    QMargins frame{1, 1, 1, 1};
};

class PickListPanel : public RoundedPanel {
    Q_OBJECT
public:
    PickListPanel(const QString& objectName, const QString& accessibleName, QSize size, const QString& scrollName = {},
                  PickListLook look = {});

    QVBoxLayout* column() const { return column_; }
    QWidget* content() const { return content_; }
    // The scroll area, or null for a panel that does not scroll.
    QScrollArea* scrollArea() const { return area_; }

private:
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollArea* area_ = nullptr;
};

// The down chevron at the top of a pick list, `width` wide, centred in its
// place, named `objectName`; clicks go through it.
QLabel* pickListChevron(int width, const QString& objectName, QWidget* parent);
