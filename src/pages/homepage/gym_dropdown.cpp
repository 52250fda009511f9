#include "gym_dropdown.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/popup_layer.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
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
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> choose_;
};

} // namespace

GymDropDown::GymDropDown(const QList<Gym>& gyms, const QString& selectedId, QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("gymDropDown"));
    setFixedSize(kWidth, kHeight);
    setFont(appFont(QStringLiteral("Roboto"), 16));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    for (const Gym& gym : gyms)
        addItem(gym.name, gym.id);
    setCurrentIndex(selectedId.isEmpty() ? -1 : findData(selectedId));

    connect(this, &QComboBox::activated, this, [this](int index) { emit gymChosen(itemData(index).toString()); });
}

QString GymDropDown::selectedId() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

QListView* GymDropDown::popupList() const {
    return popup_ ? popup_->findChild<QListView*>(QStringLiteral("gymDropDownList")) : nullptr;
}

void GymDropDown::showPopup() {
    if (popup_ || count() == 0)
        return;
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("gymDropDownPanel"));
    auto* list = new QListView(panel);
    list->setObjectName(QStringLiteral("gymDropDownList"));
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
                            .arg(AppColors::panel.name(), AppColors::lightGrey.name(), AppColors::grey.name(),
                                 AppColors::darkBlueGrey.name(), AppColors::accent.name()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);

    const int rowHeight = qMax(list->sizeHintForRow(0), QFontMetrics(font()).height() + 8);
    const int rows = qMin(count(), kMaxVisibleRows);
    panel->setFixedSize(kWidth, rows * rowHeight + 2);

    const int current = qMax(0, currentIndex());
    list->setCurrentIndex(model()->index(current, modelColumn(), rootModelIndex()));

    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    list->installEventFilter(new ChooseKeys([this, list] { choose(list->currentIndex().row()); }, list));

    popup_ = new PopupLayer(this, panel);
    popup_->setObjectName(QStringLiteral("gymDropDownPopup"));
    popup_->placeNextTo(this, 2);
    popup_->open();
    list->setFocus(Qt::PopupFocusReason);
    list->scrollTo(list->currentIndex());
}

void GymDropDown::hidePopup() {
    if (popup_)
        popup_->close();
}

void GymDropDown::choose(int row) {
    hidePopup(); // gives the focus back to the box
    if (row < 0 || row >= count())
        return;
    setCurrentIndex(row);
    emit activated(row);
}

void GymDropDown::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    update();
}

void GymDropDown::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    update();
}

void GymDropDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A white ring shows the keyboard focus.
    painter.setPen(hasFocus() ? QPen(Qt::white, 1.5) : QPen(AppColors::grey, 1));
    painter.setBrush(Qt::black);
    const qreal inset = hasFocus() ? 0.75 : 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);

    constexpr int arrow = 24;
    constexpr int side = 10;
    const QRectF arrowRect(width() - side - arrow, (height() - arrow) / 2.0, arrow, arrow);
    paintAppIcon(painter, AppIcon::ArrowDropDown, arrowRect, AppColors::lightGrey);

    const QRect textRect(side, 0, int(arrowRect.left()) - side - 4, height());
    painter.setFont(font());
    painter.setPen(AppColors::lightGrey);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
}
