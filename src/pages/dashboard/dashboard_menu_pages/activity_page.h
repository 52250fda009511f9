#pragma once

#include "activity/activity_log.h"
#include "pages/dashboard/widgets/results_output.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>

class QTableView;

// The records of the activity log as a table: time, user, action,
// participant, detail and outcome, newest first.
class ActivityModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { time, user, action, participant, detail, outcome, columns };

    explicit ActivityModel(QList<ActivityRecord> records, QObject* parent = nullptr);

    const QList<ActivityRecord>& records() const { return records_; }
    // The header's texts, and a row's texts, as shown.
    static QStringList headers();
    QStringList rowTexts(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ActivityRecord> records_;
};

// The "Activity" page of the event dashboard, on black: what was done to
// this event from this computer, read from the activity log when the page
// is made; a text says when nothing is recorded yet. "Export CSV" writes
// the table as shown to a file the user picks.
class ActivityPage : public QWidget {
    Q_OBJECT
public:
    ActivityPage(QString eventId, QString eventName, std::shared_ptr<ActivityLog> log, QWidget* parent = nullptr);

    ActivityModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    // The save dialog "Export CSV" asks; the native one unless set.
    void setSaveFileChooser(SaveFileChooser choose) { choose_ = std::move(choose); }

private:
    void exportShown();

    QString eventName_;
    SaveFileChooser choose_ = ResultsOutput::nativeSaveDialog;
    ActivityModel* model_ = nullptr;
    QTableView* table_ = nullptr;
};
