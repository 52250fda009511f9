#pragma once

#include "BO/participant_row.h"
#include "pages/common_widgets/accessible_rows.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// The participant rows of the standings and milestones reached pages, as one
// model/view list (thousands of rows stay cheap: only the rows in sight are
// painted, and no widget is made per row).

class ParticipantListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { UserIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row (one model reset).
    void setRows(QList<ParticipantRow> rows);
    const QList<ParticipantRow>& rows() const { return rows_; }
    const ParticipantRow& rowAt(int row) const { return rows_.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole and AccessibleTextRole: spokenText(); UserIdRole: the
    // participant's user id.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ParticipantRow> rows_;
};

// Where the texts of a row go, measured from the row's left edge. Every row
// of a list shares one set, so that the columns line up whatever the ranks'
// lengths.
struct ParticipantRowColumns {
    struct Cell {
        int x = 0;
        int width = 0;
    };
    Cell rank, name, email, phone, last;
    bool operator==(const ParticipantRowColumns&) const = default;
};

// The widest text of each column of a list, in pixels of the row font.
struct ParticipantRowNeeds {
    int rank = 0, name = 0, email = 0, phone = 0, last = 0;
    // Each text's advance in `font`, and a pixel more. A text measured
    // before in the same font is not shaped again.
    static ParticipantRowNeeds of(const QList<ParticipantRow>& rows, const QFont& font);
};

// Lays out a row `rowWidth` wide: 10 of inset at both ends; the rank
// column as wide as the widest rank, then 18 of space; the name in at least
// 150, the e-mail in at least 250 and the phone in at least 100; the last
// text (points or time) in at least `lastWidth`, aligned right at the end.
// Spare width goes first to the cells whose text would be cut (the last
// text, the phone, the name, then the e-mail), then to the three gaps
// between them. A row narrower than those widths first gives up the room
// its texts do not use, then takes it from the name and the e-mail, then
// from the phone, so that the rank and the last text stay whole.
ParticipantRowColumns participantRowColumns(int rowWidth, const ParticipantRowNeeds& needs, int lastWidth);

// Paints a row as the pages show it: as wide as the list less 10 of space
// to its right, 32 high, #1D202B behind every second row; in "Roboto" 16,
// each text on one line, cut with an ellipsis only when it does not fit:
// the rank (white), the name (white), the e-mail and the phone (grey), and
// the last text aligned right (white), in the columns of
// participantRowColumns. The row under the keyboard focus gets a white ring.
class ParticipantRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowWidth = 780; // the narrowest a row is laid out for without squeezing
    static constexpr int kRowHeight = 32;
    static constexpr int kRightSpace = 10;
    static constexpr int kInset = 10;
    static constexpr int kRankGap = 18;
    static constexpr int kNameWidth = 150;
    static constexpr int kEmailWidth = 250;
    static constexpr int kPhoneWidth = 100;
    static constexpr int kLeastGap = 12;

    // `shown` is what the view shows: `model` through a filter.
    ParticipantRowDelegate(const ParticipantListModel* model, const QSortFilterProxyModel* shown, int lastWidth,
                           QObject* parent = nullptr);

    // Whether row `row` (from 0) has the striped background: the second,
    // fourth and every other even-numbered row.
    static bool striped(int row) { return row % 2 == 1; }

    // The width the rows are laid out for; the view sets it from its own.
    void setRowWidth(int width);
    int rowWidth() const { return rowWidth_; }
    // The columns of the rows as they are painted now.
    const ParticipantRowColumns& columns() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ParticipantListModel* model_;
    const QSortFilterProxyModel* shown_;
    int lastWidth_;
    int rowWidth_ = kRowWidth;
    QFont font_;
    // The texts' widths, measured again after a model reset; the columns,
    // worked out again after that or a new row width.
    mutable std::optional<ParticipantRowNeeds> needs_;
    mutable std::optional<ParticipantRowColumns> columns_;
};

// Text folded for finding: lower case, accents and other marks dropped
// ("Ștefan Ó" -> "stefan o").
QString foldedForSearch(const QString& text);

// The rows whose name, e-mail or phone hold the filter text, ignoring case
// and accents; all rows for an empty filter. Each row's folded text is
// worked out once per model reset, at the first search, so typing stays
// quick with thousands and showing the list costs nothing more.
class ParticipantFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ParticipantFilterModel(ParticipantListModel* rows, QObject* parent = nullptr);
    void setFilter(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void fold();

    ParticipantListModel* rows_;
    QStringList folded_;
    QString needle_;
};

// The list: black, no frame, scrolling up and down by pixels with the
// application's scroll bar. A click on a row, or Enter or Space on the
// focused row, runs `open` with the row's number; so does the press action
// of a row to assistive technology, which reads the list as one list item
// per row shown. Tab reaches the list; the first row takes the keyboard.
class ParticipantListView : public QListView, public AccessibleRows {
    Q_OBJECT
public:
    // `lastWidth`: 100 for points, 200 for times.
    ParticipantListView(int lastWidth, std::function<void(int row)> open, QWidget* parent = nullptr);

    ParticipantListModel* rows() const { return model_; }
    ParticipantRowDelegate* rowDelegate() const { return delegate_; }
    // Shows only the rows that match `text` (see ParticipantFilterModel);
    // `open` and rowRect still count rows of the whole list.
    void setFilter(const QString& text);
    int shownRowCount() const;
    // What the list says in its place while it has no row: `text` ("No
    // participants in this category yet.").
    void setEmptyText(const QString& text);
    // The line that stands for the rows while none shows: the empty text
    // while the list has no row, "No one in this list matches ..." while
    // the filter hides every row; empty otherwise.
    QString statusText() const;
    QString noMatchText() const;
    // The numbers of the rows shown, top to bottom.
    QList<int> shownRows() const;
    // Where row `row` is drawn, in the viewport's coordinates; an empty
    // rectangle for a row the filter hides.
    QRect rowRect(int row) const;
    // Runs `open` for the shown row `shownRow` (from 0, top to bottom).
    void openShownRow(int shownRow);

    // The shown rows for assistive technology, by shown row: each has the
    // focus in turn; press opens the participant, as a click does; the
    // list's description is its status text.
    int accessibleRowCount() const override;
    QString accessibleRowName(int row) const override;
    QRect accessibleRowRect(int row) const override;
    QAccessible::State accessibleRowState(int row) const override;
    int accessibleRowAt(const QPoint& global) const override;
    QStringList accessibleRowActions() const override;
    void doAccessibleRowAction(int row, const QString& action) override;
    int accessibleFocusedRow() const override;
    QString accessibleListDescription() const override;

signals:
    // The status text changed (see statusText).
    void statusTextChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Does not follow the pointer while scrolling: the rows have no hover
    // look, and the hovered row's update would stretch every scroll frame's
    // repaint from the rows brought into sight up to the pointer.
    void verticalScrollbarValueChanged(int value) override;

private:
    void openShown(const QModelIndex& index);
    void fitRows();
    void tellStatus();

    ParticipantListModel* model_ = nullptr;
    ParticipantFilterModel* shown_ = nullptr;
    ParticipantRowDelegate* delegate_ = nullptr;
    std::function<void(int)> open_;
    QString filter_;
    QString emptyText_;
    QString toldStatus_;
};

class QLineEdit;

// The filter box above a participant list: "Find a participant" in the
// look of the application's inputs. Typing filters `list`; Ctrl+F (the
// platform's find keys) puts the focus on it while nothing is open over
// the page, and Escape empties it.
QLineEdit* participantFilterBox(ParticipantListView* list, QWidget* parent);

class QLabel;

// The line that stands in the list's place while it shows no row (see
// ParticipantListView::statusText), light grey "Roboto" 16, as a text that
// assistive technology reads; hidden while the list has rows to show.
QLabel* participantListStatus(ParticipantListView* list, QWidget* parent);

class QVBoxLayout;

// Adds to a results page's `column`: `filter` (as wide as the rows, less
// `beside` when given, which stands at its right), 10 of space, the list's
// status line and the list, which takes the rest of the height; Tab goes
// from the filter to the list.
void addParticipantList(QVBoxLayout* column, QLineEdit* filter, ParticipantListView* list, QWidget* parent,
                        QWidget* beside = nullptr);
