#include "popup_drop_down.h"

#include "app_colors.h"
#include "app_icons.h"
#include "field_frame.h"
#include "popup_layer.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Enter, Return and Space on the list choose its current entry.
class ChooseKeys : public QObject {
public:
    ChooseKeys(std::function<void()> choose, QObject* parent) : QObject(parent), choose_(std::move(choose)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                choose_();
                // The key ends here, so the list's own handling of it does not run as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> choose_;
};
} // namespace

PopupDropDown::PopupDropDown(const Look& look, QWidget* parent) : QComboBox(parent), look_(look) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QListView* PopupDropDown::popupList() const {
    return popup_ ? popup_->findChild<QListView*>(objectName() + QStringLiteral("List")) : nullptr;
}

void PopupDropDown::showPopup() {
    if (popup_ || count() == 0)
        return;
    auto* panel = new QWidget;
    panel->setObjectName(objectName() + QStringLiteral("Panel"));
    auto* list = new QListView(panel);
    // popupList() finds the list by this name, so both must build it the same way.
    list->setObjectName(objectName() + QStringLiteral("List"));
    list->setAccessibleName(accessibleName());
    list->setModel(model());
    list->setModelColumn(modelColumn());
    list->setFont(font());
    list->setTextElideMode(Qt::ElideRight);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setStyleSheet(QStringLiteral("QListView { background: %1; color: %2; border: 1px solid %3; outline: 0; }"
                                       " QListView::item { padding: 4px 8px; }"
                                       " QListView::item:selected { background: %4; color: %5; }")
                            .arg(look_.listBackground.name(), look_.listText.name(), AppColors::grey.name(),
                                 AppColors::darkBlueGrey.name(), AppColors::accent.name()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);

    // The 8 matches the item padding in the style sheet, 4 above and 4 below the text; change them
    // together.
    const int rowHeight = qMax(list->sizeHintForRow(0), QFontMetrics(font()).height() + 8);
    // The 2 makes room for the list's 1px border at top and bottom. With rows 24 high, 3 entries
    // give 3 * 24 + 2 = 74, and 20 entries give 8 * 24 + 2 = 194 and scroll.
    panel->setFixedSize(width(), qMin(count(), kMaxVisibleRows) * rowHeight + 2);
    // Without a current entry the index is -1; the list then starts on row 0, so that Enter has an
    // entry to choose.
    list->setCurrentIndex(model()->index(qMax(0, currentIndex()), modelColumn(), rootModelIndex()));

    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    list->installEventFilter(new ChooseKeys([this, list] { choose(list->currentIndex().row()); }, list));

    popup_ = new PopupLayer(this, panel);
    popup_->setObjectName(objectName() + QStringLiteral("Popup"));
    popup_->placeNextTo(this, 2);
    popup_->open();
    list->setFocus(Qt::PopupFocusReason);
    list->scrollTo(list->currentIndex());
}

void PopupDropDown::hidePopup() {
    if (popup_)
        popup_->close();
}

void PopupDropDown::choose(int row) {
    hidePopup(); // gives the focus back to the box
    if (row < 0 || row >= count())
        return;
    // setCurrentIndex() signals a change only when the row differs; activated() goes out even when
    // the current entry is picked again.
    setCurrentIndex(row);
    emit activated(row);
}

void PopupDropDown::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    update();
}

void PopupDropDown::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    update();
}

void PopupDropDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFieldFrame(painter, rect(), hasFocus(), QPen(look_.focusRing, look_.focusWidth));

    constexpr int arrow = 24;
    const int side = look_.textInset;
    const QRectF arrowRect(width() - side - arrow, (height() - arrow) / 2.0, arrow, arrow);
    paintAppIcon(painter, AppIcon::ArrowDropDown, arrowRect, AppColors::lightGrey);

    const QRect textRect(side, 0, int(arrowRect.left()) - side - 4, height());
    const bool hinted = currentIndex() < 0;
    painter.setFont(font());
    painter.setPen(hinted ? AppColors::grey : look_.text);
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(hinted ? placeholderText() : currentText(), Qt::ElideRight, textRect.width()));
}
