/*
 * Paints the standings directly, without child widgets. The row height, derived from the widget's
 * height, decides how many lines show and where each is drawn. New lines are compared with the
 * stored ones to find the area to repaint, and painting then skips rows outside that area. The
 * accessible description is rebuilt whenever the lines, the message or the size change, so it
 * matches what is on screen.
 */
#include "pages/scoreboard/scoreboard_board.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kRowsPerBoard = 15;
constexpr int kMinRowHeight = 32;
// The rank column holds "999." at the row's type size; the points column
// a long verbose total.
constexpr qreal kRankWidthInRows = 1.6;
constexpr qreal kPointsWidthInRows = 4.5;
} // namespace

ScoreboardBoard::ScoreboardBoard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scoreboardBoard"));
    // Qt no longer clears the background before painting, so paintEvent has to fill the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Standings"));
}

int ScoreboardBoard::rowHeight() const {
    // A height of 1080 gives rows of 72. A height of 400 would give 26, so 32 applies and 12 rows
    // fit instead of 15.
    return qMax(kMinRowHeight, height() / kRowsPerBoard);
}

int ScoreboardBoard::visibleRowCount() const {
    // The division drops a partial row at the bottom. It also yields 0 for a board without height,
    // so nothing is indexed then.
    return int(qMin<qsizetype>(lines_.size(), height() / rowHeight()));
}

QRect ScoreboardBoard::rowRect(int row) const {
    return QRect(0, row * rowHeight(), width(), rowHeight());
}

void ScoreboardBoard::setLines(QList<ScoreboardLine> lines) {
    // Only the rows on screen whose text differs are repainted; a row that
    // came or went counts as differing.
    const int fit = height() / rowHeight();
    // Going from 10 lines to 8 with only row 2 changed collects rows 2, 8 and 9; the last two are
    // repainted black.
    QRegion changed;
    const qsizetype rows = qMin<qsizetype>(qMax(lines.size(), lines_.size()), fit);
    for (qsizetype row = 0; row < rows; ++row) {
        // The two bounds checks must stay in front of the comparison, since either list may be the
        // shorter one.
        const bool same = row < lines.size() && row < lines_.size() && lines[row] == lines_[row];
        if (!same)
            changed += rowRect(int(row));
    }
    // Between "no lines" (the message) and some lines, the whole board.
    if (lines.isEmpty() != lines_.isEmpty())
        changed = rect();
    // Replaced only after the comparison above, which needs the old lines.
    lines_ = std::move(lines);
    updateAccessibleText();
    if (!changed.isEmpty())
        update(changed);
}

void ScoreboardBoard::setMessage(const QString& message) {
    if (message == message_)
        return;
    message_ = message;
    updateAccessibleText();
    // While lines are showing, the message is only stored; it appears once the lines are gone.
    if (lines_.isEmpty())
        update();
}

void ScoreboardBoard::resizeEvent(QResizeEvent*) {
    updateAccessibleText(); // as many rows as now fit
    update();
}

void ScoreboardBoard::updateAccessibleText() {
    if (lines_.isEmpty()) {
        setAccessibleDescription(message_);
        return;
    }
    QStringList spoken;
    for (int row = 0; row < visibleRowCount(); ++row)
        spoken << QStringLiteral("%1, %2, %3").arg(lines_[row].rank, lines_[row].name, lines_[row].points);
    setAccessibleDescription(spoken.join(QStringLiteral("; ")));
}

void ScoreboardBoard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // This is the bounding box of the changed region and can span unchanged rows. Qt clips
    // painting to the region, so those rows keep their pixels.
    painter.fillRect(event->rect(), Qt::black);
    const int row = rowHeight();
    if (lines_.isEmpty()) {
        painter.setPen(AppColors::lightGrey);
        painter.setFont(appFont(QStringLiteral("Roboto"), row * 0.6));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }

    // With rows of 72 on a width of 1920, the margin is 36, the rank column 115 and the points
    // column 324. The name gets the 1337 left between them, less a margin on either side.
    const int margin = row / 2;
    const int rankWidth = int(row * kRankWidthInRows);
    const int pointsWidth = int(row * kPointsWidthInRows);
    const QFont nameFont = appFont(QStringLiteral("Roboto"), row * 0.6, QFont::Medium);
    const QFont numberFont = appFont(QStringLiteral("Roboto"), row * 0.6, QFont::Bold);
    const int shown = visibleRowCount();
    for (int i = 0; i < shown; ++i) {
        const QRect line = rowRect(i);
        if (!event->region().intersects(line))
            continue;
        if (i % 2 == 1)
            painter.fillRect(line, AppColors::darkBlueGrey);
        const ScoreboardLine& text = lines_[i];
        const QRect rankBox(line.left() + margin, line.top(), rankWidth, line.height());
        const QRect pointsBox(line.right() - margin - pointsWidth, line.top(), pointsWidth, line.height());
        const QRect nameBox(rankBox.right() + margin, line.top(), pointsBox.left() - rankBox.right() - 2 * margin,
                            line.height());
        painter.setFont(numberFont);
        // The accent goes by position on the board, not by the rank text, so tied ranks do not
        // extend it.
        painter.setPen(i < 3 ? AppColors::accent : AppColors::lightGrey);
        painter.drawText(rankBox, Qt::AlignVCenter | Qt::AlignRight, text.rank);
        painter.setFont(nameFont);
        painter.setPen(Qt::white);
        painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text.name, Qt::ElideRight, nameBox.width()));
        // Set before the points are measured, because fontMetrics() reports on the painter's
        // current font. Points that are too long lose their beginning, names their end.
        painter.setFont(numberFont);
        painter.setPen(AppColors::lightGrey);
        painter.drawText(pointsBox, Qt::AlignVCenter | Qt::AlignRight,
                         painter.fontMetrics().elidedText(text.points, Qt::ElideLeft, pointsBox.width()));
    }
}
