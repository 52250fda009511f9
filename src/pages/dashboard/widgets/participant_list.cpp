#include "participant_list.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

void ParticipantListModel::setRows(QList<ParticipantRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ParticipantListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ParticipantListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const ParticipantRow& row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.spokenText();
    case UserIdRole:
        return row.userId;
    default:
        return {};
    }
}

ParticipantRowDelegate::ParticipantRowDelegate(const ParticipantListModel* model, int lastWidth, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), lastWidth_(lastWidth), font_(appFont(QStringLiteral("Roboto"), 16)) {}

QSize ParticipantRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kRowWidth + kRightSpace, kRowHeight};
}

void ParticipantRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= model_->rowCount())
        return;
    const ParticipantRow& row = model_->rowAt(index.row());
    const QRect box(option.rect.topLeft(), QSize(kRowWidth, kRowHeight));
    painter->save();
    if (striped(index.row()))
        painter->fillRect(box, AppColors::darkBlueGrey);
    painter->setFont(font_);
    const QFontMetrics metrics(font_);
    const auto draw = [&](int x, int width, const QString& text, const QColor& color, Qt::Alignment align) {
        if (width <= 0 || text.isEmpty())
            return;
        painter->setPen(color);
        const QRect cell(x, box.top(), width, box.height());
        painter->drawText(cell, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, width));
    };
    // The rank takes what it needs, up to what the fixed boxes leave.
    const int fixed = 2 * kInset + kRankGap + kNameWidth + kEmailWidth + kPhoneWidth + lastWidth_;
    const int rankWidth = std::min(metrics.horizontalAdvance(row.ranking), std::max(0, kRowWidth - fixed));
    const int gap = std::max(0, kRowWidth - fixed - rankWidth) / 3;
    int x = box.left() + kInset;
    draw(x, rankWidth, row.ranking, Qt::white, Qt::AlignLeft);
    x += rankWidth + kRankGap;
    draw(x, kNameWidth, row.name, Qt::white, Qt::AlignLeft);
    x += kNameWidth + gap;
    draw(x, kEmailWidth, row.email, AppColors::grey, Qt::AlignLeft);
    x += kEmailWidth + gap;
    draw(x, kPhoneWidth, row.phone, AppColors::grey, Qt::AlignLeft);
    const int lastLeft = box.right() + 1 - kInset - lastWidth_;
    draw(lastLeft, lastWidth_, row.last, Qt::white, Qt::AlignRight);
    if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
    painter->restore();
}

ParticipantListView::ParticipantListView(int lastWidth, std::function<void(int row)> open, QWidget* parent)
    : QListView(parent), open_(std::move(open)) {
    model_ = new ParticipantListModel(this);
    setModel(model_);
    setItemDelegate(new ParticipantRowDelegate(model_, lastWidth, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical));
    verticalScrollBar()->setSingleStep(ParticipantRowDelegate::kRowHeight);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    // Rows draw no hover look.
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setCursor(Qt::PointingHandCursor);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::black);
    colors.setColor(QPalette::Window, Qt::black);
    setPalette(colors);
    viewport()->setAutoFillBackground(true);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && open_)
            open_(index.row());
    });
}

QRect ParticipantListView::rowRect(int row) const {
    return visualRect(model_->index(row, 0));
}

void ParticipantListView::verticalScrollbarValueChanged(int) {}

void ParticipantListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        if (open_)
            open_(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
