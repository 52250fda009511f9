#include "results_selector.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/field_frame.h"
#include "pages/common_widgets/pick_list_panel.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kTextInset = 10;
constexpr int kArrowSize = 24;
constexpr int kEntryWidth = 185;
constexpr int kEntryHeight = 30;
constexpr int kEntryGap = 20;
// The list starts 5 above the box's top.
constexpr QPoint kListOffset{0, -5};

ElidedLabel* whiteText(const QString& text, qreal size, QWidget* parent) {
    auto* label = elidedLabel(text, roboto(size), Qt::white, {}, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ResultsSelector::ResultsSelector(QString what, QString listName, QString shown, QStringList names, ListLook look,
                                 std::function<void(int)> choose, QWidget* parent)
    : QWidget(parent), names_(std::move(names)), look_(look), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("resultsSelector"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    // The label inside carries just the choice; a screen reader gets the subject too, such as
    // "Category: Youth".
    setAccessibleName(what + QStringLiteral(": ") + shown);
    // Kept as a property until openList reads it back as the accessible name of the panel.
    setProperty("listName", listName);
    onTap(
        this, [this] { openList(); }, QAccessible::ComboBox);
    // Tab reaches the box but a click does not give it the focus, so the white focus border does
    // not appear on a mouse press.
    setFocusPolicy(Qt::TabFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTextInset, 0, 4, 0);
    row->setSpacing(0);
    auto* text = whiteText(shown, 14, this);
    text->setObjectName(QStringLiteral("selectorText"));
    // The stretch gives the text all the width beside the arrow, and a longer text is elided
    // there.
    row->addWidget(text, 1);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("selectorArrow"));
    // Rendered for the screen's pixel ratio, so the arrow stays sharp on high-density displays.
    arrow->setPixmap(appIconPixmap(AppIcon::ArrowDropDown, AppColors::lightGrey, kArrowSize, devicePixelRatioF()));
    arrow->setFixedSize(kArrowSize, kArrowSize);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
}

void ResultsSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFieldFrame(painter, rect(), hasFocus());
}

PopupLayer* ResultsSelector::openList() {
    if (list_)
        return list_;
    // #031A21, a thin light grey border, corners rounded 10; it scrolls when
    // the entries are longer than it.
    auto* panel = new PickListPanel(QStringLiteral("selectorListPanel"), property("listName").toString(),
                                    QSize(kListWidth, listHeight(int(names_.size()), look_.extraHeight)),
                                    QStringLiteral("selectorListScroll"));
    panel->setArrowKeysMoveFocus(true);
    // Up to the cap every entry has its room: no scroll bar then.
    const bool fits = kEntryPitch * names_.size() <= kListCap;
    panel->scrollArea()->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    QWidget* content = panel->content();
    QVBoxLayout* column = panel->column();

    // The chevron, as wide as 2 % of the window.
    column->addSpacing(look_.chevronGap);
    column->addWidget(pickListChevron(qRound(window()->width() * 0.02), QStringLiteral("selectorListChevron"), content),
                      0, Qt::AlignHCenter);
    column->addSpacing(look_.chevronGap);

    auto* popup = new PopupLayer(this, panel);
    popup->setObjectName(QStringLiteral("selectorList"));
    QPointer<PopupLayer> closing = popup;
    for (int i = 0; i < names_.size(); ++i) {
        auto* entry = new PopupEntry(
            names_.at(i),
            [this, closing, i] {
                if (closing)
                    closing->close();
                const std::function<void(int)> choose = choose_;
                if (choose)
                    choose(i);
            },
            QAccessible::MenuItem, content);
        entry->setObjectName(QStringLiteral("selectorEntry"));
        entry->setFixedSize(kEntryWidth + kTextInset, kEntryHeight);
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(kTextInset, 0, 0, 0);
        line->addWidget(whiteText(names_.at(i), 15, entry));
        column->addWidget(entry);
        column->addSpacing(kEntryGap);
    }
    column->addStretch(1);

    list_ = popup;
    popup->placeOver(this, kListOffset);
    popup->open();
    return popup;
}

QLabel* selectorCaption(const QString& text, ResultsSelector* selector, QWidget* parent) {
    QLabel* label =
        styledLabel(text, roboto(12, QFont::Bold), AppColors::grey, QStringLiteral("selectorCaption"), parent);
    label->setBuddy(selector);
    return label;
}

// The layout is returned without a parent: the caller must add it to a widget's layout, which then
// owns it and takes in both widgets. The closing stretch holds them together at the left.
QHBoxLayout* selectorRow(ResultsSelector* selector, QWidget* beside) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(selector);
    row->addSpacing(30);
    row->addWidget(beside, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}
