#include "row_edit_table.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "app_icons.h"
#include "app_text_input.h"
#include "elided_label.h"
#include "response_dialog.h"
#include "rounded_panel.h"
#include "scroll_bar_style.h"
#include "widget_helpers.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

// The input's property holding why the backend would refuse its text.
constexpr char kProblemProperty[] = "topoutProblem";
// The frame of a cell whose text the backend would refuse: a red that reads
// on black.
const QColor kProblemFrame{0xFF, 0x5A, 0x5A};

// An icon-only button of a row: the icon in grey, drawn 5 above the row's
// middle.
QToolButton* rowButton(AppIcon icon, const QString& name, const QString& objectName, int height,
                       std::function<void()> action) {
    QToolButton* button = iconButton(icon, AppColors::grey, RowEditTable::kButtonIconSize,
                                     QSize(RowEditTable::kButtonWidth, height), name, objectName, std::move(action));
    // The tooltip is the part before the comma: "Edit, row 3" gives "Edit".
    button->setToolTip(name.section(QLatin1Char(','), 0, 0));
    // Padding below the icon moves its centre up by half the padding, hence twice kButtonRaise: a
    // raise of 5 needs 10. The replacement relies on iconButton() having written exactly "padding:
    // 0;"; with other wording the icon would stay in the middle.
    button->setStyleSheet(button->styleSheet().replace(
        QStringLiteral("padding: 0;"), QStringLiteral("padding: 0 0 %1px 0;").arg(2 * RowEditTable::kButtonRaise)));
    return button;
}

// The keys of a row in edit: Enter in one of its text inputs saves the row,
// Escape anywhere in it cancels. Each presses the row's button, once the key
// has been handled, since the press draws the table (and this row) anew.
class RowEditKeys : public QObject {
public:
    RowEditKeys(QWidget* row, QToolButton* save, QToolButton* cancel) : QObject(row), save_(save), cancel_(cancel) {
        // This reaches the children the row has at this moment, so the object must be made after
        // the cells and buttons are in the row.
        for (QWidget* child : row->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        QToolButton* button = nullptr;
        // Enter is taken from text inputs alone; on a button or another control it keeps its own
        // meaning there.
        if (key == Qt::Key_Escape)
            button = cancel_;
        else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched))
            button = save_;
        if (!button)
            return false;
        QMetaObject::invokeMethod(button, &QToolButton::click, Qt::QueuedConnection);
        return true;
    }

private:
    // Both buttons are children of the same row as this object, so the plain pointers last as long
    // as they are needed.
    QToolButton* save_;
    QToolButton* cancel_;
};

} // namespace

QString rowControlName(const QString& what, int row) {
    // Rows are counted from 0 in the code and from 1 in names: row 0 with "Save" gives "Save, row
    // 1".
    return QStringLiteral("%1, row %2").arg(what).arg(row + 1);
}

void RowEditScrollKeeper::show(QScrollArea* area, RowEditTable* table, int rows, bool lastEditing) {
    // Reads the position from the area of the previous call, so show() has to run while that area
    // still exists; otherwise the position last stored is used.
    if (column_)
        scrolledTo_ = column_->verticalScrollBar()->value();
    // Exactly one row more than last time, with the last row in edit, counts as a row just added:
    // going from 4 to 5 does, from 4 to 6 does not. A negative shownRows_ means there is no
    // earlier count to compare with.
    const bool added = shownRows_ >= 0 && rows == shownRows_ + 1 && lastEditing;
    shownRows_ = rows;
    // Expects the nesting rowEditPageArea() builds, a vertical area inside the sideways one. With
    // no area, or another kind of widget inside, there is nothing to scroll and the function ends.
    column_ = area ? qobject_cast<QScrollArea*>(area->widget()) : nullptr;
    if (!column_)
        return;
    // Once the new table is laid out.
    QPointer<QScrollArea> column = column_;
    QPointer<RowEditTable> shown = table;
    // Copied so that the queued call does not depend on this object still being there.
    const int scrolledTo = scrolledTo_;
    QMetaObject::invokeMethod(
        column,
        [column, shown, scrolledTo, added, rows] {
            // A scroll bar clamps its value to its range, which is too short before the layout is
            // done; set earlier, the old position would be lost.
            column->verticalScrollBar()->setValue(scrolledTo);
            if (!added || !shown)
                return;
            if (QWidget* row = shown->rowWidget(rows - 1)) {
                column->ensureWidgetVisible(row);
                if (auto* input = row->findChild<QLineEdit*>())
                    input->setFocus(Qt::OtherFocusReason);
            }
        },
        Qt::QueuedConnection);
}

RowEditTable::RowEditTable(QList<RowEditColumn> columns, RowEditTableLook look, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), look_(look) {
    setObjectName(QStringLiteral("rowEditTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* band = new RoundedPanel(AppColors::darkBlueGrey, QColor(), 5);
    band->setObjectName(QStringLiteral("headerRow"));
    band->setFixedSize(look_.headerBand);
    auto* headers = new QHBoxLayout(band);
    headers->setContentsMargins(0, 0, 0, 0);
    headers->setSpacing(0);
    // Where each column's cells start in a row.
    QList<int> starts;
    for (int x = 0; const RowEditColumn& column : columns_) {
        starts.append(x);
        x += column.cellWidth + gapAfter(column);
    }
    int placed = 0; // the band's width laid out so far
    for (int i = 0; i < columns_.size(); ++i) {
        const RowEditColumn& column = columns_[i];
        if (column.header.isEmpty())
            continue;
        // The room up to the next header, or to the band's end.
        int room = look_.headerBand.width() - starts[i];
        for (int j = i + 1; j < columns_.size(); ++j) {
            if (!columns_[j].header.isEmpty()) {
                room = starts[j] - starts[i];
                break;
            }
        }
        auto* label = styledLabel(column.header, roboto(14, look_.headerWeight), Qt::white,
                                  QStringLiteral("header") + column.header, band);
        label->setIndent(look_.textInset);
        const int needed = look_.textInset + qCeil(QFontMetricsF(label->font()).horizontalAdvance(column.header)) + 1;
        const int width = std::clamp(std::max(column.headerWidth, needed), 0, std::max(0, room));
        headers->addSpacing(starts[i] - placed);
        label->setFixedWidth(width);
        headers->addWidget(label);
        placed = starts[i] + width;
    }
    headers->addStretch(1);
    layout->addWidget(band, 0, Qt::AlignLeft);
    layout->addSpacing(look_.headerGap);

    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(look_.rowSpacing);
    layout->addLayout(rows_);
}

RowEditTable::RowEditTable(const QList<RowEditCellColumn>& columns, RowEditTableLook look, QWidget* parent)
    : RowEditTable(places(columns), look, parent) {
    for (const RowEditCellColumn& column : columns)
        makeCells_.append(column.cell);
}

QList<RowEditColumn> RowEditTable::places(const QList<RowEditCellColumn>& columns) {
    QList<RowEditColumn> places;
    for (const RowEditCellColumn& column : columns)
        places.append(column.place);
    return places;
}

void RowEditTable::addRow(int row, RowStatus status, RowActions actions) {
    QList<QWidget*> cells;
    for (const auto& makeCell : makeCells_)
        cells.append(makeCell(row, status));
    addRow(row, status, cells, std::move(actions));
}

void RowEditTable::addRow(int row, RowStatus status, const QList<QWidget*>& cells, RowActions actions) {
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("row%1").arg(row));
    line->setFixedSize(look_.row);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->setSpacing(0);
    for (int i = 0; i < cells.size(); ++i) {
        QWidget* cell = cells[i];
        cell->setParent(line);
        // Cells beyond the known columns keep their own width and are followed by the general
        // cellGap.
        cell->setFixedSize(i < columns_.size() ? columns_[i].cellWidth : cell->width(), look_.row.height());
        layout->addWidget(cell);
        layout->addSpacing(i < columns_.size() ? gapAfter(columns_[i]) : look_.cellGap);
    }
    layout->addStretch(1);

    // One action is enough to get both buttons; a row with neither ends here, and so gets no Enter
    // and Escape handling even in edit.
    if (!actions.first && !actions.second) {
        rows_->addWidget(line, 0, Qt::AlignLeft); // a row without buttons
        return;
    }
    const bool editing = status == RowStatus::edit;
    auto* first = rowButton(editing ? AppIcon::Check : AppIcon::Edit,
                            rowControlName(editing ? QStringLiteral("Save") : QStringLiteral("Edit"), row),
                            QStringLiteral("firstButton%1").arg(row), look_.row.height(), std::move(actions.first));
    auto* second = rowButton(editing ? AppIcon::Cross : AppIcon::Delete,
                             rowControlName(editing ? QStringLiteral("Cancel") : QStringLiteral("Delete"), row),
                             QStringLiteral("secondButton%1").arg(row), look_.row.height(), std::move(actions.second));
    layout->addWidget(first);
    // Together with the stretch before the first button, this shares the free width equally
    // between the two places.
    layout->addStretch(1);
    layout->addWidget(second);
    rows_->addWidget(line, 0, Qt::AlignLeft);
    // Made last, when cells and buttons are already children of the row. The row owns it, so it
    // goes away with the row.
    if (editing)
        new RowEditKeys(line, first, second);
}

int RowEditTable::gapAfter(const RowEditColumn& column) const {
    // A negative gapAfter stands for the table's cellGap; 0 is a real gap of nothing.
    return column.gapAfter < 0 ? look_.cellGap : column.gapAfter;
}

QWidget* RowEditTable::rowWidget(int row) const {
    // Rows are direct children of the table, so the search leaves out widgets inside the cells
    // that might bear such a name. The buttons sit one level deeper and are searched for through
    // the whole tree.
    return findChild<QWidget*>(QStringLiteral("row%1").arg(row), Qt::FindDirectChildrenOnly);
}

QToolButton* RowEditTable::firstButton(int row) const {
    return findChild<QToolButton*>(QStringLiteral("firstButton%1").arg(row));
}

QToolButton* RowEditTable::secondButton(int row) const {
    return findChild<QToolButton*>(QStringLiteral("secondButton%1").arg(row));
}

QLineEdit* RowEditTable::input(int row, const QString& key) const {
    return findChild<QLineEdit*>(QStringLiteral("%1Cell%2").arg(key).arg(row));
}

RoundedPanel* rowEditFrame(const QColor& frame) {
    return new RoundedPanel(Qt::black, frame, 5);
}

QWidget* rowTextCell(RowStatus status, const QString& text, const QString& accessibleName, const QString& objectName,
                     std::function<void(const QString&)> write, QLineEdit** input, RowTextFilter keep,
                     RowTextCheck check) {
    if (input)
        *input = nullptr;
    if (status == RowStatus::read) {
        auto* label = elidedLabel(text, roboto(14), Qt::white, objectName);
        label->setAccessibleName(accessibleName + QStringLiteral(": ") + text);
        label->setIndent(10);
        return label;
    }
    auto* frame = rowEditFrame(AppColors::grey);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* field = new AppTextInput(AppColors::accent, frame);
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    field->setFont(roboto(14));
    field->setText(text);
    field->setCursorPosition(0); // the start of a long text in view
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: black; border: none;"
                                        " padding: 0 0 0 8px; selection-background-color: %1; }")
                             .arg(AppColors::accent.name()));
    // Marks the cell when the backend would refuse its text.
    const auto mark = [frame, field, check](const QString& current) {
        if (!check)
            return;
        const QString problem = check(current);
        field->setProperty(kProblemProperty, problem);
        field->setToolTip(problem);
        field->setAccessibleDescription(problem);
        frame->setBorder(problem.isEmpty() ? AppColors::grey : kProblemFrame);
    };
    mark(text);
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field, write = std::move(write), keep = std::move(keep), mark](const QString& changed) {
                         if (keep) {
                             const QString kept = keep(changed);
                             if (kept != changed) {
                                 field->setText(kept); // comes back here with the kept text
                                 return;
                             }
                         }
                         if (write)
                             write(changed);
                         mark(changed);
                     });
    layout->addWidget(field);
    if (input)
        *input = field;
    return frame;
}

QLineEdit* firstMarkedInput(const QWidget* row) {
    if (!row)
        return nullptr;
    // An input without the property yields an empty text and is passed over, and so is one whose
    // check found nothing. Rows that are read hold no such inputs from rowTextCell() and give
    // null.
    for (QLineEdit* input : row->findChildren<QLineEdit*>())
        if (!input->property(kProblemProperty).toString().isEmpty())
            return input;
    return nullptr;
}

bool focusMarkedInput(const QWidget* row) {
    QLineEdit* marked = firstMarkedInput(row);
    if (marked)
        marked->setFocus();
    return marked != nullptr;
}

QCoro::Task<> finishRowSave(QPointer<QWidget> page, QCoro::Task<ChangeResult> saving, std::function<void()> saved) {
    // Taken before the wait, because the page may be deleted meanwhile and could then no longer
    // name its window. A failed save is reported over the window in that case, and with both gone
    // nothing is shown.
    QPointer<QWidget> window = page ? page->window() : nullptr;
    const ChangeResult result = co_await std::move(saving);
    if (result.done()) {
        // Runs even when the page is gone, so the callback must not rely on the page without
        // checking.
        if (saved)
            saved();
        co_return;
    }
    if (page)
        co_await reportSaveOutcome(page, result);
    else if (window)
        co_await reportSaveOutcome(window, result);
}

QCoro::Task<> finishRowDelete(QPointer<QWidget> page, QCoro::Task<ChangeResult> deleting, std::function<void()> reload,
                              AlertContent notice) {
    const ChangeResult result = co_await std::move(deleting);
    // Unlike a save, a delete ends silently when the page is gone or hidden: neither the reload
    // nor the notice follows, whatever the result.
    if (!page || !page->isVisible())
        co_return;
    if (result.done()) {
        if (reload)
            reload();
    } else {
        co_await showMessageAlert(page, notice);
    }
}

AlertContent deleteRefusedNotice(const QString& name, const QString& title, const QString& text,
                                 const QString& detail) {
    AlertContent notice;
    notice.name = name;
    notice.title = title;
    // Two separate texts, set apart by the textGap below.
    notice.texts = {text, detail};
    notice.actions = {{QStringLiteral("Ok"), QStringLiteral("okButton")}};
    notice.size = QSize(350, 270);
    notice.textGap = 20;
    notice.actionWidth = 50;
    return notice;
}
