#include "activity_page.h"

#include "BO/dates.h"
#include "cubits/dashboard/activity/activity_page_cubit.h"
#include "export/export_file_name.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The switch has no default, and unknown breaks out of it, so a value outside the enumerators also
// ends at the grey return.
QColor outcomeColor(ActivityOutcome outcome) {
    switch (outcome) {
    case ActivityOutcome::done:
        return AppColors::lightGrey;
    case ActivityOutcome::refused:
        return AppColors::accent;
    case ActivityOutcome::failed:
        return QColor(0xFF, 0x52, 0x52); // the red of failures, lightened to read on black
    case ActivityOutcome::unknown:
        break;
    }
    return AppColors::grey;
}

// Where the texts of the header and of the cells begin, and end, inside
// their columns: the same for both, so that each header stands over its
// cells.
constexpr int kTextInset = 8;

// Paints a cell as the table's style does, but its text at kTextInset, as
// the header's padding places the header's.
class ActivityCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        const QRect room = option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.state & QStyle::State_Selected ? cell.palette.color(QPalette::HighlightedText)
                                                            : cell.palette.color(QPalette::Text));
        if (const QVariant color = index.data(Qt::ForegroundRole); color.canConvert<QColor>())
            painter->setPen(color.value<QColor>());
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(cell.font).elidedText(text, Qt::ElideRight, room.width()));
        painter->restore();
    }
};

// The table, its columns fitted to its width whenever that changes: each
// as wide as its widest text; in a narrow window the participant and the
// detail give way first, then the user, then the action, so that the time
// and the outcome stay whole and in sight.
class ActivityTable : public QTableView {
public:
    using QTableView::QTableView;

    void fitColumns() {
        auto* shown = model();
        if (!shown || shown->columnCount() == 0)
            return;
        const QFontMetrics cells(font());
        const QFontMetrics headings(horizontalHeader()->font());
        QList<int> widths;
        for (int column = 0; column < shown->columnCount(); ++column) {
            int widest = headings.horizontalAdvance(shown->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < shown->rowCount(); ++row)
                widest = std::max(widest, cells.horizontalAdvance(shown->index(row, column).data().toString()));
            widths.append(widest + 2 * kTextInset + 2);
        }
        constexpr int kLeast = 60;
        int over = 0;
        for (const int width : widths)
            over += width;
        over -= viewport()->width();
        const auto giveWay = [&](const QList<int>& columns) {
            // In proportion to what each has above the least.
            int slack = 0;
            for (const int column : columns)
                slack += std::max(0, widths[column] - kLeast);
            if (over <= 0 || slack == 0)
                return;
            const int taking = std::min(over, slack);
            int taken = 0;
            for (const int column : columns) {
                const int share = std::max(0, widths[column] - kLeast) * taking / slack;
                widths[column] -= share;
                taken += share;
            }
            // What the rounding left, from the first that still has some.
            for (const int column : columns) {
                const int more = std::clamp(taking - taken, 0, std::max(0, widths[column] - kLeast));
                widths[column] -= more;
                taken += more;
            }
            over -= taken;
        };
        giveWay({ActivityModel::participant, ActivityModel::detail});
        giveWay({ActivityModel::user});
        giveWay({ActivityModel::action});
        // The last column takes what is left.
        widths.last() += std::max(0, -over);
        for (int column = 0; column < widths.size(); ++column)
            setColumnWidth(column, widths[column]);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        fitColumns();
    }
};

} // namespace

ActivityModel::ActivityModel(QList<ActivityRecord> records, QObject* parent)
    : QAbstractTableModel(parent), records_(std::move(records)) {}

ActivityModel::ActivityModel(QList<ActivityRow> rows, QObject* parent)
    : QAbstractTableModel(parent), merged_(true), rows_(std::move(rows)) {}

// A text's position is its column, so this order must match the Column enum and rowTexts:
// Column::outcome is 5 and "Outcome" is the sixth text.
QStringList ActivityModel::headers() {
    return {QStringLiteral("Time"),        QStringLiteral("User"),   QStringLiteral("Action"),
            QStringLiteral("Participant"), QStringLiteral("Detail"), QStringLiteral("Outcome")};
}

QStringList ActivityModel::headerTexts() const {
    QStringList texts = headers();
    if (merged_)
        texts[Column::user] = QStringLiteral("Who");
    return texts;
}

QStringList ActivityModel::rowTexts(int row) const {
    if (merged_) {
        const ActivityRow& shown = rows_.at(row);
        const bool here = shown.source == ActivitySource::thisComputer;
        QString detail = shown.change;
        if (!shown.route.isEmpty())
            detail = shown.change.isEmpty() ? shown.route : shown.route + QStringLiteral(": ") + shown.change;
        return {writeDate(shown.time, QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                here ? shown.who + QStringLiteral(" (this computer)") : shown.who,
                shown.action,
                shown.participant,
                detail,
                activityOutcomeText(shown.outcome)};
    }
    const ActivityRecord& record = records_.at(row);
    return {writeDate(record.time, QString::fromLatin1(roDateFormat)),
            record.userName.isEmpty() ? record.userId : record.userName,
            record.action,
            record.participant,
            record.detail,
            activityOutcomeText(record.outcome)};
}

QStringList ActivityModel::exportHeaders() const {
    if (!merged_)
        return headers();
    return {QStringLiteral("Time"),   QStringLiteral("Source"),      QStringLiteral("Who"),
            QStringLiteral("Action"), QStringLiteral("Participant"), QStringLiteral("Route"),
            QStringLiteral("Change"), QStringLiteral("Outcome")};
}

QStringList ActivityModel::exportTexts(int row) const {
    if (!merged_)
        return rowTexts(row);
    const ActivityRow& shown = rows_.at(row);
    return {writeDate(shown.time, QStringLiteral("dd.MM.yyyy HH:mm:ss")),
            shown.source == ActivitySource::server ? QStringLiteral("Server") : QStringLiteral("This computer"),
            shown.who,
            shown.action,
            shown.participant,
            shown.route,
            shown.change,
            activityOutcomeText(shown.outcome)};
}

int ActivityModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(merged_ ? rows_.size() : records_.size());
}

// The enumerator columns stands last, so its value is the number of columns before it, 6.
int ActivityModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Column::columns);
}

QVariant ActivityModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return rowTexts(index.row()).value(index.column());
    if (role == Qt::ForegroundRole && index.column() == Column::outcome)
        return outcomeColor(merged_ ? rows_.at(index.row()).outcome : records_.at(index.row()).outcome);
    return {};
}

QVariant ActivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return headerTexts().value(section);
    return {};
}

ActivityPage::ActivityPage(std::shared_ptr<ActivityPageCubit> cubit, QString eventName, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), eventName_(std::move(eventName)) {
    setObjectName(QStringLiteral("activityPage"));
    paintBlack(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(16);

    auto* top = new QHBoxLayout;
    top->setSpacing(30);
    caption_ = styledLabel(QString(), roboto(14), AppColors::grey, QStringLiteral("activityNote"), this);
    caption_->setWordWrap(true);
    top->addWidget(caption_, 1);
    auto* exportButton = new IconTextButton(
        QStringLiteral("Export CSV"), 140, 32, AppColors::grey, AppIcon::Download, [this] { exportShown(); }, this);
    exportButton->setObjectName(QStringLiteral("exportCsvButton"));
    exportButton_ = exportButton;
    top->addWidget(exportButton);
    layout->addLayout(top);

    auto* table = new ActivityTable(this);
    table_ = table;
    table_->setObjectName(QStringLiteral("activityTable"));
    table_->setAccessibleName(QStringLiteral("Activity of %1").arg(eventName_));
    table_->setFont(roboto(14));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(32);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setMinimumSectionSize(40);
    table_->setItemDelegate(new ActivityCellDelegate(table_));
    table_->horizontalHeader()->setFont(roboto(14, QFont::Bold));
    table_->setStyleSheet(
        QStringLiteral(
            "QTableView { background: black; alternate-background-color: %1; color: %2; border: none;"
            " selection-background-color: %3; selection-color: white; }"
            " QTableView:focus { border: 1px solid white; }"
            " QHeaderView::section { background: %1; color: white; border: none; padding: 0 %4px; height: 32px; }")
            .arg(AppColors::darkBlueGrey.name(), AppColors::lightGrey.name(), AppColors::grey.name())
            .arg(kTextInset) +
        appScrollBarStyle(Qt::Vertical) + appScrollBarStyle(Qt::Horizontal));
    layout->addWidget(table_, 1);
    filler_ = new QWidget(this);
    filler_->setObjectName(QStringLiteral("activityFiller"));
    layout->addWidget(filler_, 1);

    redraw();
    connect(cubit_.get(), &CubitBase::stateChanged, this, [this] { redraw(); });
    cubit_->fetchData();
}

void ActivityPage::redraw() {
    bool merged = false;
    ActivityModel* next =
        std::visit(overloaded{
                       [&](const ActivityPageLocalState& s) { return new ActivityModel(s.records, this); },
                       [&](const ActivityPageMergedState& s) {
                           merged = true;
                           return new ActivityModel(s.rows, this);
                       },
                   },
                   cubit_->state());
    const bool empty = next->rowCount() == 0;
    QString note;
    if (merged)
        note = empty ? QStringLiteral("Nothing has been done to this event yet.")
                     : QStringLiteral("What was done to this event, from this computer and as the server recorded "
                                      "it, newest first.");
    else
        note = empty ? QStringLiteral("Nothing has been done to this event from this computer yet.")
                     : QStringLiteral("What was done to this event from this computer, newest first.");
    caption_->setText(note);
    table_->setModel(next);
    if (model_)
        model_->deleteLater();
    model_ = next;
    static_cast<ActivityTable*>(table_)->fitColumns();
    exportButton_->setVisible(!empty);
    table_->setVisible(!empty);
    filler_->setVisible(empty);
}

void ActivityPage::exportShown() {
    QList<QStringList> records{model_->exportHeaders()};
    for (int row = 0; row < model_->rowCount(); ++row)
        records.append(model_->exportTexts(row));
    const QString fileName =
        exportFileName({eventName_, QStringLiteral("Activity")}, QDate::currentDate(), QStringLiteral("csv"));
    exportCsv(this, std::move(records), fileName, choose_);
}
