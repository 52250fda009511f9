#pragma once

#include "pages/common_widgets/accessible_rows.h"

#include <QList>
#include <QString>
#include <QWidget>

// One line of the scoreboard: rank, name and points as the backend sent them.
struct ScoreboardLine {
    QString rank;
    QString name;
    QString points;
    bool operator==(const ScoreboardLine&) const = default;
};

// The standings in large type, painted: as many whole rows as fit the
// widget's height, the rest left out (the window hands it one page of the
// standings at a time). A new set of lines repaints only the rows whose text
// changed, so a refresh that changes two results touches two rows of the
// screen and nothing flickers. With no lines it shows a message in the
// middle instead.
//
// For assistive technology it is a list named "Standings" with one list item
// per row on screen, named "rank, name, points"; its description is the
// page's (setPageDescription), or the message while there are no lines.
class ScoreboardBoard : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    explicit ScoreboardBoard(QWidget* parent = nullptr);

    // `firstPlace`: where the first line stands in the whole standings (from
    // 0): the first three of them have their rank in the accent colour.
    void setLines(QList<ScoreboardLine> lines, int firstPlace = 0);
    const QList<ScoreboardLine>& lines() const { return lines_; }
    // Shown, centred, while there are no lines.
    void setMessage(const QString& message);
    QString message() const { return message_; }
    // Which rows of how many are shown, for assistive technology; empty
    // when the lines are all there is.
    void setPageDescription(const QString& description);

    // The height of one row: a 15th of the board's height, at least 32.
    int rowHeight() const;
    // How many whole rows fit the board's height.
    int rowCapacity() const;
    // How many rows are shown: the lines that fit.
    int visibleRowCount() const;
    QRect rowRect(int row) const;
    // "rank, name, points" of a shown row, as assistive technology reads it.
    QString spokenRow(int row) const;

    // The shown rows for assistive technology: read only.
    int accessibleRowCount() const override { return visibleRowCount(); }
    QString accessibleRowName(int row) const override { return spokenRow(row); }
    QRect accessibleRowRect(int row) const override;
    QAccessible::State accessibleRowState(int row) const override;
    int accessibleRowAt(const QPoint& global) const override;

signals:
    // rowCapacity() changed with the board's height.
    void rowCapacityChanged(int rows);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateAccessibleText();
    // Tells assistive technology about the rows that changed, came or went.
    void notifyAccessibleRows(const QList<ScoreboardLine>& before, int shownBefore);

    QList<ScoreboardLine> lines_;
    QString message_;
    QString pageDescription_;
    int firstPlace_ = 0;
    int capacity_ = -1;
};
