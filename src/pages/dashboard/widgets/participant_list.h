#pragma once

#include "BO/participant_row.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <functional>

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

// Paints a row as the pages show it: 780 x 32 with 10 of space to its right,
// #1D202B behind every second row, 10 of inset at both ends; in "Roboto" 16,
// each text on one line cut with an ellipsis: the rank (white), 18 of space,
// the name in 150 (white), the e-mail in 250 and the phone in 100 (grey),
// and the last text in `lastWidth`, aligned right (white), with the three
// gaps between them sharing what is left evenly. The row under the keyboard
// focus gets a white ring.
class ParticipantRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowWidth = 780;
    static constexpr int kRowHeight = 32;
    static constexpr int kRightSpace = 10;
    static constexpr int kInset = 10;
    static constexpr int kRankGap = 18;
    static constexpr int kNameWidth = 150;
    static constexpr int kEmailWidth = 250;
    static constexpr int kPhoneWidth = 100;

    // `shown` is what the view shows: `model` through a filter.
    ParticipantRowDelegate(const ParticipantListModel* model, const QSortFilterProxyModel* shown, int lastWidth,
                           QObject* parent = nullptr);

    // Whether row `row` (from 0) has the striped background: the second,
    // fourth and every other even-numbered row.
    static bool striped(int row) { return row % 2 == 1; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ParticipantListModel* model_;
    const QSortFilterProxyModel* shown_;
    int lastWidth_;
    QFont font_;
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
// focused row, runs `open` with the row's number.
class ParticipantListView : public QListView {
    Q_OBJECT
public:
    // `lastWidth`: 100 for points, 200 for times.
    ParticipantListView(int lastWidth, std::function<void(int row)> open, QWidget* parent = nullptr);

    ParticipantListModel* rows() const { return model_; }
    // Shows only the rows that match `text` (see ParticipantFilterModel);
    // `open` and rowRect still count rows of the whole list.
    // While the filter hides every row, the list says so in its place.
    void setFilter(const QString& text);
    int shownRowCount() const;
    // The line shown while the filter hides every row; empty otherwise.
    QString noMatchText() const;
    // The numbers of the rows shown, top to bottom.
    QList<int> shownRows() const;
    // Where row `row` is drawn, in the viewport's coordinates; an empty
    // rectangle for a row the filter hides.
    QRect rowRect(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Does not follow the pointer while scrolling: the rows have no hover
    // look, and the hovered row's update would stretch every scroll frame's
    // repaint from the rows brought into sight up to the pointer.
    void verticalScrollbarValueChanged(int value) override;

private:
    void openShown(const QModelIndex& index);

    ParticipantListModel* model_ = nullptr;
    ParticipantFilterModel* shown_ = nullptr;
    std::function<void(int)> open_;
    QString filter_;
};

class QLineEdit;

// The filter box above a participant list: "Find a participant" in the
// look of the application's inputs. Typing filters `list`; Ctrl+F (the
// platform's find keys) puts the focus on it while nothing is open over
// the page, and Escape empties it.
QLineEdit* participantFilterBox(ParticipantListView* list, QWidget* parent);
