#pragma once

#include "cubits/row_edit.h"
#include "pages/common_widgets/alert_dialog.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLineEdit;
class RoundedPanel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RowEditTable;

// The pieces every editable table page (categories, routes, milestones) is
// built from: the page's frame, the header band, the data rows with their
// two buttons, and the text cells. A table is drawn anew from every loaded
// state; its inputs start from the records and write each change straight
// into them, so nothing typed lives only in a widget.

// "Name, row 2": how a row's control is named for assistive technology
// (rows count from 1 there).
QString rowControlName(const QString& what, int row);

// Keeps a table page's place across redraws: every row switch, choice or
// addition draws the table anew, and the new table scrolls to where the old
// one was. A row added at the end in edit (by "New") comes into view with
// its first input focused.
class RowEditScrollKeeper {
public:
    // `area` is what PageFrame::columnArea made for `table`, which has `rows` rows,
    // the last in edit when `lastEditing`.
    void show(QScrollArea* area, RowEditTable* table, int rows, bool lastEditing);

private:
    QPointer<QScrollArea> column_;
    int scrolledTo_ = 0;
    int shownRows_ = -1;
};

// One column: its header text (empty for none), the header's width, the
// width of its cells and the space right of them (negative: the look's
// cellGap). The header stands over the column: it starts where the column's
// cells start, its text inset as theirs, and is `headerWidth` wide, or wider
// where its text needs it and the band has room before the next header, so
// that no header word is cut.
struct RowEditColumn {
    QString header;
    int headerWidth = 0;
    int cellWidth = 0;
    int gapAfter = -1;
};

// A column as a table page declares it: its header and widths, and the
// cell it makes for a row, read or in edit (RowEditTable sizes the cell).
struct RowEditCellColumn {
    RowEditColumn place;
    std::function<QWidget*(int row, RowStatus status)> cell;
};

struct RowEditTableLook {
    QSize headerBand{580, 32}; // dark blue-grey, rounded 5
    int headerWeight = QFont::Bold;
    QSize row{600, 32};
    int headerGap = 6;  // between the header band and the first row
    int rowSpacing = 6; // between rows
    int cellGap = 10;   // right of every cell whose column gives none
    int textInset = 10; // left of header and cell texts
};

// What the two buttons of a row do: in read edit and delete, in edit save
// and cancel.
struct RowActions {
    std::function<void()> first;
    std::function<void()> second;
};

// The header band and the data rows of an editable table. Each row is
// `look.row` in size: its cells in column order, each followed by its gap, then
// after a flexible gap its two icon buttons, spread evenly and raised by 5,
// with 10 free after them. Buttons are named "Edit, row 2" / "Delete, row 2"
// in read and "Save, row 2" / "Cancel, row 2" in edit, and carry the object
// names "firstButton<row>" and "secondButton<row>" in both modes, so that
// the keyboard focus stays on the same button when the row switches. In a
// row in edit, Enter in a text input saves and Escape cancels, as the two
// buttons do.
class RowEditTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 32;
    static constexpr int kButtonRaise = 5;
    static constexpr int kButtonIconSize = 22;

    RowEditTable(QList<RowEditColumn> columns, RowEditTableLook look = {}, QWidget* parent = nullptr);
    // A table whose columns make their own cells: see the addRow that takes
    // no cells.
    RowEditTable(const QList<RowEditCellColumn>& columns, RowEditTableLook look = {}, QWidget* parent = nullptr);

    // Appends row `row` in `status`: `cells` in column order (each given the
    // column's cell width and the row's height) and its two buttons (none
    // when neither action is given).
    void addRow(int row, RowStatus status, const QList<QWidget*>& cells, RowActions actions);
    // The same with the cells the columns make for the row (the table was
    // made from RowEditCellColumns).
    void addRow(int row, RowStatus status, RowActions actions);

    const RowEditTableLook& look() const { return look_; }
    QWidget* rowWidget(int row) const;
    QToolButton* firstButton(int row) const;
    QToolButton* secondButton(int row) const;
    // The input of the text field `key` in row `row` (see RowTextField), or
    // null when the row is not in edit.
    QLineEdit* input(int row, const QString& key) const;

private:
    int gapAfter(const RowEditColumn& column) const;

    static QList<RowEditColumn> places(const QList<RowEditCellColumn>& columns);

    QList<RowEditColumn> columns_;
    QList<std::function<QWidget*(int, RowStatus)>> makeCells_;
    RowEditTableLook look_;
    QVBoxLayout* rows_ = nullptr;
};

// A framed box as an edit-mode cell shows it: black, a 1-wide border in
// `frame`, rounded 5. Lay the cell's content out inside.
RoundedPanel* rowEditFrame(const QColor& frame);

// What an input of a text cell keeps of a changed text: the text itself, or
// another that replaces it in the input (a filter, a cap).
using RowTextFilter = std::function<QString(const QString& changed)>;

// Why a cell's text would be refused by the backend; empty when it would
// not.
using RowTextCheck = std::function<QString(const QString& text)>;

// A text cell. In read: `text` in white "Roboto" 14, one line, cut with an
// ellipsis. In edit: a framed input starting from `text` that calls `write`
// with every change (typed, pasted or set through assistive technology).
// Without `keep` it takes any text; with it, a changed text that `keep`
// turns into another is replaced in the input by that one, which is what
// `write` then gets (`keep` must keep its own results). With `check`, a
// text the backend would refuse is marked at the cell as it is typed: a red
// frame, and the reason as the input's tool tip and accessible description
// (see firstMarkedInput). Named `accessibleName` (see rowControlName) and
// `objectName` in both modes; `input` receives the input in edit, null in
// read.
QWidget* rowTextCell(RowStatus status, const QString& text, const QString& accessibleName, const QString& objectName,
                     std::function<void(const QString&)> write, QLineEdit** input = nullptr, RowTextFilter keep = {},
                     RowTextCheck check = {});

// A text field of a table's records: the member `member` of each record,
// shown in the column headed `header`. Its cell in row 2 is named
// "<header>, row 3" for assistive technology and has the object name
// "<key>Cell2" in both modes. `keep` and `check` are as rowTextCell takes
// them; an input emptied leaves `whenEmpty` in the record.
template <class Record> struct RowTextField {
    QString key;
    QString header;
    QString Record::*member = nullptr;
    RowTextFilter keep = {};
    RowTextCheck check = {};
    QString whenEmpty = {};
};

// The text cell of `field` in row `row` of `rows` (see rowTextCell): it
// starts from the record, and every change goes straight into the record,
// while the row is in the table.
template <class Record>
QWidget* rowTextCell(RowStatus status, const EditableRows<Record>& rows, int row, const RowTextField<Record>& field,
                     QLineEdit** input = nullptr) {
    auto write = [rows, row, member = field.member, whenEmpty = field.whenEmpty](const QString& text) {
        if (rows.contains(row))
            rows.records()[row].*member = text.isEmpty() && !whenEmpty.isEmpty() ? whenEmpty : text;
    };
    return rowTextCell(status, rows.records()[row].*field.member, rowControlName(field.header, row),
                       QStringLiteral("%1Cell%2").arg(field.key).arg(row), write, input, field.keep, field.check);
}

// The column of `field` (see RowTextField): headed as the field, its header
// and cells `width` wide with `gapAfter` right of them, and in each row the
// field's text cell of `rows`.
template <class Record>
RowEditCellColumn rowTextColumn(const EditableRows<Record>& rows, const RowTextField<Record>& field, int width,
                                int gapAfter = -1) {
    return {{field.header, width, width, gapAfter},
            [rows, field](int row, RowStatus status) { return rowTextCell(status, rows, row, field); }};
}

// The first input of `row` (a row widget of a RowEditTable) whose text is
// marked as one the backend would refuse; null when there is none. A save
// goes out only when there is none.
QLineEdit* firstMarkedInput(const QWidget* row);
// Puts the keyboard focus on that input: true when there was one, and the
// save must not go out.
bool focusMarkedInput(const QWidget* row);

// The save button of a row in edit: `saving` has started, and the row stays
// in edit while it runs. A done save runs `saved` (which puts the row in
// read with the saved values); a save that was not done leaves the row in
// edit with the typed values, to be corrected and saved again, and is said
// ("Saving failed!" and why, until dismissed) over `page`, or over its
// window when the page has closed meanwhile.
QCoro::Task<> finishRowSave(QPointer<QWidget> page, QCoro::Task<ChangeResult> saving, std::function<void()> saved);

// The bin of a row in read, with no question before: waits for `deleting`;
// when the page is still shown, a delete that was done runs `reload` and any
// other outcome shows `notice` (whatever made it fail).
QCoro::Task<> finishRowDelete(QPointer<QWidget> page, QCoro::Task<ChangeResult> deleting, std::function<void()> reload,
                              AlertContent notice);

// The notice of a delete that was not done: a 350 x 270 box titled `title`,
// its two lines 20 apart, and "Ok" (50 wide), which closes it.
AlertContent deleteRefusedNotice(const QString& name, const QString& title, const QString& text, const QString& detail);
