#pragma once

#include "cubits/scoreboard/scoreboard_cubit.h"

#include <QWidget>

#include <memory>

class NetworkImage;
class QLabel;
class ScoreboardBoard;

// The scoreboard for a projector: the event's badge and name, the shown
// category, its standings in large type, and at the foot when they were
// loaded and, after a failed load, a small "connection lost" note. A
// category longer than the board is shown a page at a time, with which rows
// of how many ("16–21 of 21") at the header's right. The arrow keys switch
// category, Page Down and Page Up switch page, F11 switches full screen and
// Escape leaves it. All sizes follow the window's height, so it reads the
// same on any screen.
class ScoreboardWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScoreboardWindow(std::shared_ptr<ScoreboardCubit> cubit, QWidget* parent = nullptr);

    ScoreboardBoard* board() const { return board_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void applySizes();

    std::shared_ptr<ScoreboardCubit> cubit_;
    NetworkImage* badge_ = nullptr;
    QLabel* eventName_ = nullptr;
    QLabel* category_ = nullptr;
    QLabel* page_ = nullptr;
    ScoreboardBoard* board_ = nullptr;
    QLabel* lastUpdated_ = nullptr;
    QLabel* connectionLost_ = nullptr;
};

// "Last updated HH:mm:ss" for `loaded`; empty before anything loaded.
QString scoreboardLastUpdatedText(const QDateTime& loaded);
// Which rows of the shown category's standings are on screen, "16–21 of 21"
// (an en dash); empty when they all fit on one page.
QString scoreboardPageText(const ScoreboardState& state);
// The same for assistive technology: "Rows 16 to 21 of 21".
QString scoreboardSpokenPageText(const ScoreboardState& state);
