#include "participant_list.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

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

namespace {

// The advances of the texts the lists have shown, in the font of the one
// that measured them last. A results page reloads its list after every
// change and shows the same people again: only their new texts need to be
// shaped. Forgotten as a whole when they grow past kMeasuredLimit.
struct MeasuredTexts {
    static constexpr qsizetype kMeasuredLimit = 100000;
    QString font;
    QHash<QString, int> advances;
};

MeasuredTexts& measuredTexts() {
    static MeasuredTexts measured;
    return measured;
}

// The widest of the texts `column` takes from `rows`, as horizontalAdvance
// measures them in `metrics`.
int widestAdvance(const QList<ParticipantRow>& rows, const QFontMetrics& metrics, const QString& font,
                  QString ParticipantRow::*column) {
    MeasuredTexts& measured = measuredTexts();
    if (measured.font != font || measured.advances.size() > MeasuredTexts::kMeasuredLimit) {
        measured.font = font;
        measured.advances.clear();
    }
    int widest = 0;
    for (const ParticipantRow& row : rows) {
        const QString& text = row.*column;
        auto found = measured.advances.constFind(text);
        if (found == measured.advances.constEnd())
            found = measured.advances.insert(text, metrics.horizontalAdvance(text));
        widest = std::max(widest, *found);
    }
    return widest;
}

} // namespace

ParticipantRowNeeds ParticipantRowNeeds::of(const QList<ParticipantRow>& rows, const QFont& font) {
    // A pixel more than the rounded advance, so that an eliding painter
    // never finds a text that fits a hair too wide.
    const QFontMetrics metrics(font);
    const QString key = font.key();
    const auto widest = [&](QString ParticipantRow::*column) { return widestAdvance(rows, metrics, key, column) + 1; };
    ParticipantRowNeeds needs;
    needs.rank = widest(&ParticipantRow::ranking);
    needs.name = widest(&ParticipantRow::name);
    needs.email = widest(&ParticipantRow::email);
    needs.phone = widest(&ParticipantRow::phone);
    needs.last = widest(&ParticipantRow::last);
    return needs;
}

ParticipantRowColumns participantRowColumns(int rowWidth, const ParticipantRowNeeds& needs, int lastWidth) {
    using D = ParticipantRowDelegate;
    // The narrowest the squeezed cells get before the row is cut instead.
    constexpr int kLeastName = 80, kLeastEmail = 100, kLeastPhone = 60;
    const int room = rowWidth - 2 * D::kInset - needs.rank - D::kRankGap - 3 * D::kLeastGap;
    // What shows every text whole, and never less than the usual widths.
    int name = std::max(D::kNameWidth, needs.name);
    int email = std::max(D::kEmailWidth, needs.email);
    int phone = std::max(D::kPhoneWidth, needs.phone);
    int last = std::max(lastWidth, needs.last);
    int over = name + email + phone + last - room;
    // Takes up to `most` from `width`, down to `least`.
    const auto take = [&over](int& width, int least, int most) {
        const int taken = std::clamp(std::min(width - least, most), 0, std::max(0, over));
        width -= taken;
        over -= taken;
    };
    if (over > 0) {
        // First the room the texts do not use (the last text's too), then the name's and the
        // e-mail's own, in proportion to what each has above its least,
        // then the phone's.
        take(name, std::max(needs.name, kLeastName), over);
        take(email, std::max(needs.email, kLeastEmail), over);
        take(phone, std::max(needs.phone, kLeastPhone), over);
        take(last, needs.last, over);
        const int nameSlack = std::max(0, name - kLeastName), emailSlack = std::max(0, email - kLeastEmail);
        if (over > 0 && nameSlack + emailSlack > 0) {
            const int fromName = std::min(nameSlack, over * nameSlack / (nameSlack + emailSlack));
            take(name, kLeastName, fromName);
            take(email, kLeastEmail, over);
            take(name, kLeastName, over);
        }
        take(phone, kLeastPhone, over);
    }
    const int gap = D::kLeastGap + std::max(0, -over) / 3;
    ParticipantRowColumns columns;
    int x = D::kInset;
    columns.rank = {x, needs.rank};
    x += needs.rank + D::kRankGap;
    columns.name = {x, name};
    x += name + gap;
    columns.email = {x, email};
    x += email + gap;
    columns.phone = {x, phone};
    columns.last = {std::max(x + phone + D::kLeastGap, rowWidth - D::kInset - last), last};
    return columns;
}

ParticipantRowDelegate::ParticipantRowDelegate(const ParticipantListModel* model, const QSortFilterProxyModel* shown,
                                               int lastWidth, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), shown_(shown), lastWidth_(lastWidth), font_(roboto(16)) {
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        needs_.reset();
        columns_.reset();
    });
}

void ParticipantRowDelegate::setRowWidth(int width) {
    if (width == rowWidth_)
        return;
    rowWidth_ = width;
    columns_.reset();
}

const ParticipantRowColumns& ParticipantRowDelegate::columns() const {
    if (!needs_)
        needs_ = ParticipantRowNeeds::of(model_->rows(), font_);
    if (!columns_)
        columns_ = participantRowColumns(rowWidth_, *needs_, lastWidth_);
    return *columns_;
}

QSize ParticipantRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {rowWidth_ + kRightSpace, kRowHeight};
}

void ParticipantRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QModelIndex source = shown_->mapToSource(index);
    if (!source.isValid() || source.row() >= model_->rowCount())
        return;
    const ParticipantRow& row = model_->rowAt(source.row());
    const QRect box(option.rect.topLeft(), QSize(rowWidth_, kRowHeight));
    painter->save();
    if (striped(index.row()))
        painter->fillRect(box, AppColors::darkBlueGrey);
    painter->setFont(font_);
    const QFontMetrics metrics(font_);
    const auto draw = [&](ParticipantRowColumns::Cell cell, const QString& text, const QColor& color,
                          Qt::Alignment align) {
        if (cell.width <= 0 || text.isEmpty())
            return;
        painter->setPen(color);
        const QRect place(box.left() + cell.x, box.top(), cell.width, box.height());
        painter->drawText(place, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, cell.width));
    };
    const ParticipantRowColumns& at = columns();
    draw(at.rank, row.ranking, Qt::white, Qt::AlignLeft);
    draw(at.name, row.name, Qt::white, Qt::AlignLeft);
    draw(at.email, row.email, AppColors::grey, Qt::AlignLeft);
    draw(at.phone, row.phone, AppColors::grey, Qt::AlignLeft);
    draw(at.last, row.last, Qt::white, Qt::AlignRight);
    if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
    painter->restore();
}

namespace {

QAccessibleInterface* participantListAccessible(const QString&, QObject* object) {
    auto* view = qobject_cast<ParticipantListView*>(object);
    return view ? accessibleRowList(view, view) : nullptr;
}

} // namespace

int ParticipantListView::accessibleRowCount() const {
    return shownRowCount();
}

QString ParticipantListView::accessibleRowName(int row) const {
    return model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
}

QRect ParticipantListView::accessibleRowRect(int row) const {
    const QRect shown = visualRect(model()->index(row, 0));
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State ParticipantListView::accessibleRowState(int row) const {
    QAccessible::State state;
    state.focusable = true;
    if (row >= shownRowCount())
        return state;
    state.focused = hasFocus() && currentIndex().row() == row;
    state.offscreen = !viewport()->rect().intersects(visualRect(model()->index(row, 0)));
    return state;
}

int ParticipantListView::accessibleRowAt(const QPoint& global) const {
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(global));
    return index.isValid() ? index.row() : -1;
}

QStringList ParticipantListView::accessibleRowActions() const {
    return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
}

void ParticipantListView::doAccessibleRowAction(int row, const QString& action) {
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(model()->index(row, 0));
    if (action == QAccessibleActionInterface::pressAction())
        openShownRow(row);
}

int ParticipantListView::accessibleFocusedRow() const {
    const QModelIndex current = currentIndex();
    return hasFocus() && current.isValid() ? current.row() : -1;
}

QString ParticipantListView::accessibleListDescription() const {
    return statusText();
}

ParticipantListView::ParticipantListView(int lastWidth, std::function<void(int row)> open, QWidget* parent)
    : QListView(parent), open_(std::move(open)) {
    static const bool accessible = (QAccessible::installFactory(participantListAccessible), true);
    Q_UNUSED(accessible);
    model_ = new ParticipantListModel(this);
    shown_ = new ParticipantFilterModel(model_, this);
    setModel(shown_);
    delegate_ = new ParticipantRowDelegate(model_, shown_, lastWidth, this);
    setItemDelegate(delegate_);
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
    connect(this, &QAbstractItemView::clicked, this, &ParticipantListView::openShown);
    // The rows assistive technology knows go with the rows shown.
    const auto rowsChanged = [this] {
        forgetAccessibleRows(this);
        tellStatus();
    };
    connect(shown_, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(shown_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(shown_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(shown_, &QAbstractItemModel::layoutChanged, this, rowsChanged);
}

void ParticipantListView::openShown(const QModelIndex& index) {
    const QModelIndex source = shown_->mapToSource(index);
    // Hands over the row in the full list, so the receiver need not know about the filter.
    if (source.isValid() && open_)
        open_(source.row());
}

void ParticipantListView::openShownRow(int shownRow) {
    openShown(shown_->index(shownRow, 0));
}

void ParticipantListView::setFilter(const QString& text) {
    filter_ = text;
    shown_->setFilter(text);
    tellStatus();
    viewport()->update();
}

void ParticipantListView::setEmptyText(const QString& text) {
    emptyText_ = text;
    tellStatus();
}

QString ParticipantListView::noMatchText() const {
    // Stays silent for a blank search, and for a list that had no rows to begin with.
    if (filter_.trimmed().isEmpty() || shown_->rowCount() > 0 || model_->rowCount() == 0)
        return {};
    return QStringLiteral("No one in this list matches \u201c%1\u201d.").arg(filter_.trimmed());
}

QString ParticipantListView::statusText() const {
    return model_->rowCount() == 0 ? emptyText_ : noMatchText();
}

void ParticipantListView::tellStatus() {
    const QString text = statusText();
    if (text == toldStatus_)
        return;
    toldStatus_ = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    emit statusTextChanged(text);
}

void ParticipantListView::fitRows() {
    const int width = std::max(0, viewport()->width() - ParticipantRowDelegate::kRightSpace);
    if (width == delegate_->rowWidth())
        return;
    delegate_->setRowWidth(width);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void ParticipantListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    fitRows();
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
    box->setFont(roboto(14));
    // As wide as the rows below it.
    box->setFixedHeight(32);
    box->setMinimumWidth(240);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: 1px solid %1;"
                                      " border-radius: 5px; padding: 0 8px; }"
                                      " QLineEdit:focus { border-color: white; }")
                           .arg(AppColors::grey.name()));
    QPointer<ParticipantListView> shown = list;
    QObject::connect(box, &QLineEdit::textChanged, box, [shown](const QString& text) {
        if (shown)
            shown->setFilter(text);
    });

    auto* find = new QShortcut(QKeySequence::Find, box);
    find->setContext(Qt::WindowShortcut);
    QObject::connect(find, &QShortcut::activated, box, [box] {
        if (!shortcutMayAct(box))
            return;
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), box);
    clear->setContext(Qt::WidgetShortcut);
    QObject::connect(clear, &QShortcut::activated, box, &QLineEdit::clear);
    return box;
}

QLabel* participantListStatus(ParticipantListView* list, QWidget* parent) {
    auto* status = styledLabel(list->statusText(), roboto(16), AppColors::lightGrey,
                               QStringLiteral("participantListStatus"), parent);
    status->setWordWrap(true);
    // Where the rows' first texts begin.
    status->setContentsMargins(ParticipantRowDelegate::kInset, 20, ParticipantRowDelegate::kInset, 20);
    status->setVisible(!status->text().isEmpty());
    QObject::connect(list, &ParticipantListView::statusTextChanged, status, [status](const QString& text) {
        status->setText(text);
        status->setVisible(!text.isEmpty());
    });
    return status;
}

void addParticipantList(QVBoxLayout* column, QLineEdit* filter, ParticipantListView* list, QWidget* parent,
                        QWidget* beside) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, ParticipantRowDelegate::kRightSpace, 0);
    line->setSpacing(20);
    line->addWidget(filter, 1);
    if (beside)
        line->addWidget(beside);
    column->addLayout(line);
    column->addSpacing(10);
    column->addWidget(participantListStatus(list, parent));
    column->addWidget(list, 1);
    QWidget::setTabOrder(filter, list);
}
