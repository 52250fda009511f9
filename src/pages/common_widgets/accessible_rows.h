#pragma once

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What a widget that paints its own rows (the scoreboard's board, the
// results lists) tells assistive technology about them. The widget
// implements it, and its accessible interface is accessibleRowList: a List
// with one ListItem child per row, named by the row's text.
class AccessibleRows {
public:
    virtual ~AccessibleRows() = default;

    virtual int accessibleRowCount() const = 0;
    virtual QString accessibleRowName(int row) const = 0;
    // Where the row is, on the screen.
    virtual QRect accessibleRowRect(int row) const = 0;
    // Also asked of a row that is no longer there.
    virtual QAccessible::State accessibleRowState(int row) const = 0;
    // The row at `global` on the screen, or -1.
    virtual int accessibleRowAt(const QPoint& global) const = 0;

    // What a row does (QAccessibleActionInterface's names): none for rows
    // that are only read. Rows that act take the keyboard focus in turn:
    // accessibleFocusedRow is the one that has it, or -1.
    virtual QStringList accessibleRowActions() const { return {}; }
    virtual void doAccessibleRowAction(int row, const QString& action);
    virtual int accessibleFocusedRow() const { return -1; }

    // What the list says beyond its name ("No participants in this category
    // yet."); empty for the widget's own description.
    virtual QString accessibleListDescription() const { return {}; }
};

// The accessible interface of `widget`, which is `rows`: for the widget's
// factory (QAccessible::installFactory) to return.
QAccessibleInterface* accessibleRowList(QWidget* widget, AccessibleRows* rows);

// Drops the rows assistive technology was given for `widget`: call when its
// rows change in number or order, so that none stands for another row.
void forgetAccessibleRows(QWidget* widget);
