#pragma once

#include "activity/activity_log.h"
#include "cubits/dashboard/activity/activity_page_state.h"
#include "pages/dashboard/widgets/results_output.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>

class ActivityPageCubit;
class QLabel;
class QTableView;

// The Activity page's rows as a table. This computer's log alone (the
// server gave no record of changes): time, user, action, participant,
// detail and outcome, newest first, as the log always showed. With the
// server's record merged in, the same six columns with the time to the
// second, "Who" saying where a row came from ("Ana (this computer)",
// "Judge 2 (judge)", "Desk") and the server's detail its route and before
// → after ("Boulder 3: Not climbed → Top"). The file "Export CSV" writes
// keeps those apart: time, source ("This computer" or "Server"), who,
// action, participant, route, change and outcome.
class ActivityModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns, in both shapes.
    enum Column { time, user, action, participant, detail, outcome, columns };

    explicit ActivityModel(QList<ActivityRecord> records, QObject* parent = nullptr);
    explicit ActivityModel(QList<ActivityRow> rows, QObject* parent = nullptr);

    bool isMerged() const { return merged_; }
    // The log's header texts; headerTexts() are this table's.
    static QStringList headers();
    QStringList headerTexts() const;
    // A row's texts, as shown.
    QStringList rowTexts(int row) const;
    // The header and a row of the exported file: as shown for the log
    // alone; the merged list's with the source, route and change apart.
    QStringList exportHeaders() const;
    QStringList exportTexts(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool merged_ = false;
    QList<ActivityRecord> records_; // the log alone
    QList<ActivityRow> rows_;       // merged
};

// The "Activity" page of the event dashboard, on black: what was done to
// this event, as its holder has it (this computer's log at once, the
// server's record merged in when it comes); a text says when nothing is
// recorded yet. "Export CSV" writes the table as shown to a file the user
// picks.
class ActivityPage : public QWidget {
    Q_OBJECT
public:
    // Starts the holder's load.
    ActivityPage(std::shared_ptr<ActivityPageCubit> cubit, QString eventName, QWidget* parent = nullptr);

    ActivityModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    // The save dialog "Export CSV" asks; the native one unless set.
    void setSaveFileChooser(SaveFileChooser choose) { choose_ = std::move(choose); }

private:
    void redraw();
    void exportShown();

    std::shared_ptr<ActivityPageCubit> cubit_;
    QString eventName_;
    SaveFileChooser choose_ = ResultsOutput::nativeSaveDialog;
    ActivityModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* caption_ = nullptr;
    QWidget* exportButton_ = nullptr;
    QWidget* filler_ = nullptr; // takes the room below the text when there is no table
};
