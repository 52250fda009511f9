#pragma once

#include "pages/common_widgets/popup_layer.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

// The selector of the results pages (a category on the standings, a
// milestone on the milestones reached page): a 260 x 32 black box framed in
// grey, rounded 5, with the chosen name (white "Roboto" 14, cut with an
// ellipsis, inset 10) and a light grey down arrow at its right end. A click,
// Enter or Space opens the list of every name over the box; choosing one
// closes the list and runs `choose` with its position in `names`.
class ResultsSelector : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 32;
    static constexpr int kListWidth = 200;
    static constexpr int kEntryPitch = 50; // an entry's share of the list height
    static constexpr int kListCap = 400;

    // How the list differs between the pages.
    struct ListLook {
        int extraHeight = 30; // added to the entries' share
        int chevronGap = 0;   // above and below the chevron
    };

    // `what` names the choice for assistive technology ("Category" gives
    // "Category: Youth"); `listName` names the open list; `shown` is the
    // name in the box.
    ResultsSelector(QString what, QString listName, QString shown, QStringList names, ListLook look,
                    std::function<void(int index)> choose, QWidget* parent = nullptr);

    // The list's height for `count` names: 50 each up to 400, plus the extra.
    static int listHeight(int count, int extraHeight) { return std::min(kEntryPitch * count, kListCap) + extraHeight; }

    // Opens the list as a click does (nothing while it is open); the list.
    PopupLayer* openList();
    PopupLayer* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList names_;
    ListLook look_;
    std::function<void(int)> choose_;
    QPointer<PopupLayer> list_;
};

// The caption over a selector ("Select a category"): #71797E "Roboto" 12
// weight 700; it labels the selector for assistive technology.
QLabel* selectorCaption(const QString& text, ResultsSelector* selector, QWidget* parent = nullptr);

// The selector's line: the selector, 30 of space, then `beside` (the page's
// buttons), the rest left empty.
QHBoxLayout* selectorRow(ResultsSelector* selector, QWidget* beside);
