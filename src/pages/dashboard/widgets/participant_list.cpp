/*
 * Shows participants in a scrolling list, narrows it by a typed search and reports which one the
 * user opened. The view owns a row model, a filter model on top of it and a delegate that paints
 * straight from the row model's records. Two row numberings meet here: the view's indexes count
 * shown rows, while the open callback, shownRows and rowRect speak of rows in the full list, so
 * indexes are mapped on the way. The search box sends its text to the view, which passes it to the
 * filter model and repaints.
 */
#include "participant_list.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>

void ParticipantListModel::setRows(QList<ParticipantRow> rows) {
    // The reset signal must go out before the rows change: the filter model drops its folded texts
    // on it.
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
    // The delegate paints the columns itself, so this text serves readers of the model such as
    // accessibility tools.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.spokenText();
    case UserIdRole:
        return row.userId;
    default:
        return {};
    }
}

// Decomposition splits an accented letter into its base and a mark, and the loop drops the mark,
// so "É" ends as "e". Search text and row texts both pass through here, which is what makes them
// comparable.
QString foldedForSearch(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    return folded.toCaseFolded();
}

ParticipantFilterModel::ParticipantFilterModel(ParticipantListModel* rows, QObject* parent)
    : QSortFilterProxyModel(parent), rows_(rows) {
    // New rows are folded when a search first needs them, so that showing
    // the list costs nothing more.
    connect(rows_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { folded_.clear(); });
    setSourceModel(rows_);
}

void ParticipantFilterModel::fold() {
    folded_.clear();
    folded_.reserve(rows_->rows().size());
    // The line breaks keep a match inside one field: with name "Ann" and e-mail "bo@x", the search
    // "nbo" finds nothing.
    for (const ParticipantRow& row : rows_->rows())
        folded_.append(foldedForSearch(row.name + QLatin1Char('\n') + row.email + QLatin1Char('\n') + row.phone));
}

void ParticipantFilterModel::setFilter(const QString& text) {
    const QString needle = foldedForSearch(text.trimmed());
    // The comparison is made on folded text, so a trailing space or a change of case does not
    // filter again.
    if (needle == needle_)
        return;
    needle_ = needle;
    invalidateRowsFilter();
}

bool ParticipantFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (needle_.isEmpty())
        return true;
    // A differing size means the texts were cleared by a reset or not built yet. The size alone
    // would miss new rows of equal number, so the clearing on reset is essential. The cast is
    // needed because Qt declares this method const.
    if (folded_.size() != rows_->rows().size())
        const_cast<ParticipantFilterModel*>(this)->fold();
    return sourceRow < folded_.size() && folded_.at(sourceRow).contains(needle_);
}

ParticipantRowDelegate::ParticipantRowDelegate(const ParticipantListModel* model, const QSortFilterProxyModel* shown,
                                               int lastWidth, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), shown_(shown), lastWidth_(lastWidth),
      font_(appFont(QStringLiteral("Roboto"), 16)) {}

QSize ParticipantRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kRowWidth + kRightSpace, kRowHeight};
}

void ParticipantRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QModelIndex source = shown_->mapToSource(index);
    if (!source.isValid() || source.row() >= model_->rowCount())
        return;
    const ParticipantRow& row = model_->rowAt(source.row());
    const QRect box(option.rect.topLeft(), QSize(kRowWidth, kRowHeight));
    painter->save();
    // The stripe goes by the shown position, not the source row, so it follows what is on screen
    // after filtering.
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
    // The spare width is split over the three gaps after name, e-mail and phone. If the fixed
    // parts leave 100 and the rank needs 40, each gap is 20; a rank needing 130 is cut to 100 and
    // the gaps are 0.
    const int gap = std::max(0, kRowWidth - fixed - rankWidth) / 3;
    int x = box.left() + kInset;
    draw(x, rankWidth, row.ranking, Qt::white, Qt::AlignLeft);
    x += rankWidth + kRankGap;
    draw(x, kNameWidth, row.name, Qt::white, Qt::AlignLeft);
    x += kNameWidth + gap;
    draw(x, kEmailWidth, row.email, AppColors::grey, Qt::AlignLeft);
    x += kEmailWidth + gap;
    draw(x, kPhoneWidth, row.phone, AppColors::grey, Qt::AlignLeft);
    // The last column is placed from the right edge, so pixels lost in the division by 3 end up
    // before it. QRect::right() is left + width - 1, hence the + 1.
    const int lastLeft = box.right() + 1 - kInset - lastWidth_;
    draw(lastLeft, lastWidth_, row.last, Qt::white, Qt::AlignRight);
    if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(Qt::NoBrush);
        // With a pen 1 wide, an inset of 1.5 puts the line on whole pixels inside the row.
        painter->drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
    painter->restore();
}

ParticipantListView::ParticipantListView(int lastWidth, std::function<void(int row)> open, QWidget* parent)
    : QListView(parent), open_(std::move(open)) {
    model_ = new ParticipantListModel(this);
    shown_ = new ParticipantFilterModel(model_, this);
    setModel(shown_);
    setItemDelegate(new ParticipantRowDelegate(model_, shown_, lastWidth, this));
    // Holds because sizeHint gives the same size for every row.
    setUniformItemSizes(true);
    // Without selection the view still has a current index, which the focus frame and the opening
    // keys rely on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical));
    verticalScrollBar()->setSingleStep(ParticipantRowDelegate::kRowHeight);
    setFrameShape(QFrame::NoFrame);
    // A mouse click opens a row without moving the keyboard focus here.
    setFocusPolicy(Qt::TabFocus);
    // Rows draw no hover look.
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setCursor(Qt::PointingHandCursor);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::black);
    colors.setColor(QPalette::Window, Qt::black);
    setPalette(colors);
    viewport()->setAutoFillBackground(true);
    connect(this, &QAbstractItemView::clicked, this, &ParticipantListView::openShown);
}

void ParticipantListView::openShown(const QModelIndex& index) {
    const QModelIndex source = shown_->mapToSource(index);
    // Hands over the row in the full list, so the receiver need not know about the filter.
    if (source.isValid() && open_)
        open_(source.row());
}

void ParticipantListView::setFilter(const QString& text) {
    filter_ = text;
    shown_->setFilter(text);
    // Going from one search without matches to another changes no rows, yet the message quotes the
    // new text and must be redrawn.
    viewport()->update();
}

QString ParticipantListView::noMatchText() const {
    // Stays silent for a blank search, and for a list that had no rows to begin with.
    if (filter_.trimmed().isEmpty() || shown_->rowCount() > 0 || model_->rowCount() == 0)
        return {};
    return QStringLiteral("No one in this list matches \u201c%1\u201d.").arg(filter_.trimmed());
}

void ParticipantListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    const QString text = noMatchText();
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(AppColors::lightGrey);
    painter.setFont(appFont(QStringLiteral("Roboto"), 16));
    // Where the rows' first texts begin.
    const QRect line(10, 20, viewport()->width() - 20, 40);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop,
                     painter.fontMetrics().elidedText(text, Qt::ElideMiddle, line.width()));
}

int ParticipantListView::shownRowCount() const {
    return shown_->rowCount();
}

// If the filter leaves only rows 1 and 4 of the full list, the result is 1, 4.
QList<int> ParticipantListView::shownRows() const {
    QList<int> rows;
    rows.reserve(shown_->rowCount());
    for (int row = 0; row < shown_->rowCount(); ++row)
        rows.append(shown_->mapToSource(shown_->index(row, 0)).row());
    return rows;
}

// Takes a row of the full list; one that is filtered out maps to an invalid index and gives an
// empty rectangle.
QRect ParticipantListView::rowRect(int row) const {
    return visualRect(shown_->mapFromSource(model_->index(row, 0)));
}

// Replaces the base handler, which would fetch more rows at the end and check the item under the
// cursor again. The scrolling itself happens in scrollContentsBy.
void ParticipantListView::verticalScrollbarValueChanged(int) {}

void ParticipantListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        openShown(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

QLineEdit* participantFilterBox(ParticipantListView* list, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("participantFilter"));
    const QString keys = QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText);
    box->setAccessibleName(QStringLiteral("Find a participant"));
    box->setAccessibleDescription(QStringLiteral("Name, e-mail or phone; %1").arg(keys));
    box->setPlaceholderText(QStringLiteral("Find a participant: name, e-mail or phone (%1)").arg(keys));
    box->setClearButtonEnabled(true);
    box->setFont(appFont(QStringLiteral("Roboto"), 14));
    box->setFixedSize(ParticipantRowDelegate::kRowWidth, 32);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: 1px solid %1;"
                                      " border-radius: 5px; padding: 0 8px; }"
                                      " QLineEdit:focus { border-color: white; }")
                           .arg(AppColors::grey.name()));
    // Guards against the list being destroyed before the box.
    QPointer<ParticipantListView> shown = list;
    QObject::connect(box, &QLineEdit::textChanged, box, [shown](const QString& text) {
        if (shown)
            shown->setFilter(text);
    });

    auto* find = new QShortcut(QKeySequence::Find, box);
    // Works from anywhere in the window, hence the check before it takes the focus.
    find->setContext(Qt::WindowShortcut);
    QObject::connect(find, &QShortcut::activated, box, [box] {
        if (!shortcutMayAct(box))
            return;
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), box);
    // Escape clears only while the box has the focus, leaving the key to others elsewhere.
    // Clearing emits textChanged, which brings all rows back.
    clear->setContext(Qt::WidgetShortcut);
    QObject::connect(clear, &QShortcut::activated, box, &QLineEdit::clear);
    return box;
}
