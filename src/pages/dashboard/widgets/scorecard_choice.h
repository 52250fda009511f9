#pragma once

#include "cubits/dashboard/participant/scorecard_cubit.h"

#include <QGroupBox>
#include <QString>

class QLabel;
class QRadioButton;

// A route's line of a paper scorecard: three choices, not climbed, top and
// flash, drawn with the status icons, and beside them whether the entry is
// being saved, was saved or was not. For assistive technology a group named
// by the route with three radio buttons ("Boulder 3: top").
// Keys on a choice: T top, F flash, 0 not climbed, Space the next of the
// three; Up and Down ask for the route above or below, Page Up and Page
// Down for the route a screen away, Home and End for the first and the last.
class ScorecardChoice : public QGroupBox {
    Q_OBJECT
public:
    enum class Move { up, down, pageUp, pageDown, first, last };

    ScorecardChoice(const QString& routeName, int row, QWidget* parent = nullptr);

    // Shows `entry`: its status checked, its saving state beside.
    void showEntry(const ScorecardEntry& entry);
    // The choice of `status` ("flashed", "completed" or "").
    QRadioButton* button(const QString& status) const;
    // Puts the keyboard on the checked choice.
    void takeFocus();
    QString shownStatus() const;

    // The status after `status` when Space cycles through the three.
    static QString nextStatus(const QString& status);

signals:
    void chosen(const QString& status);
    void moveRequested(ScorecardChoice::Move move);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* buttons_[3] = {};
    QLabel* saving_ = nullptr;
};
