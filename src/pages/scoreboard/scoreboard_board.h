#pragma once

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
// widget's height, the rest left out. A new set of lines repaints only the
// rows whose text changed, so a refresh that changes two results touches two
// rows of the screen and nothing flickers. With no lines it shows a message
// in the middle instead.
class ScoreboardBoard : public QWidget {
    Q_OBJECT
public:
    explicit ScoreboardBoard(QWidget* parent = nullptr);

    void setLines(QList<ScoreboardLine> lines);
    const QList<ScoreboardLine>& lines() const { return lines_; }
    // Shown, centred, while there are no lines.
    void setMessage(const QString& message);
    QString message() const { return message_; }

    // The height of one row: a 15th of the board's height, at least 32.
    int rowHeight() const;
    // How many rows fit (whole rows only).
    int visibleRowCount() const;
    QRect rowRect(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateAccessibleText();

    QList<ScoreboardLine> lines_;
    QString message_;
};
