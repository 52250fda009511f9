#include "pages/scoreboard/scoreboard_board.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

namespace {
constexpr int kRowsPerBoard = 15;
constexpr int kMinRowHeight = 32;
// The rank column holds "999." at the row's type size; the points column
// a long verbose total.
constexpr qreal kRankWidthInRows = 1.6;
constexpr qreal kPointsWidthInRows = 4.5;

QAccessibleInterface* boardAccessible(const QString& className, QObject* object) {
    auto* board = className == QLatin1String("ScoreboardBoard") ? qobject_cast<ScoreboardBoard*>(object) : nullptr;
    return board ? accessibleRowList(board, board) : nullptr;
}

void notify(ScoreboardBoard* board, QAccessible::Event type, int row) {
    QAccessibleEvent event(board, type);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}
} // namespace

ScoreboardBoard::ScoreboardBoard(QWidget* parent) : QWidget(parent) {
    static const bool factory = (QAccessible::installFactory(boardAccessible), true);
    Q_UNUSED(factory);
    setObjectName(QStringLiteral("scoreboardBoard"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Standings"));
}

int ScoreboardBoard::rowHeight() const {
    // A height of 1080 gives rows of 72. A height of 400 would give 26, so 32 applies and 12 rows
    // fit instead of 15.
    return qMax(kMinRowHeight, height() / kRowsPerBoard);
}

int ScoreboardBoard::rowCapacity() const {
    return height() / rowHeight();
}

int ScoreboardBoard::visibleRowCount() const {
    return int(qMin<qsizetype>(lines_.size(), rowCapacity()));
}

QRect ScoreboardBoard::accessibleRowRect(int row) const {
    const QRect shown = rowRect(row);
    return QRect(mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State ScoreboardBoard::accessibleRowState(int row) const {
    QAccessible::State state;
    state.readOnly = true;
    if (row >= visibleRowCount() || !isVisible())
        state.invisible = true;
    return state;
}

int ScoreboardBoard::accessibleRowAt(const QPoint& global) const {
    const QPoint at = mapFromGlobal(global);
    for (int row = 0; row < visibleRowCount(); ++row)
        if (rowRect(row).contains(at))
            return row;
    return -1;
}

QString ScoreboardBoard::spokenRow(int row) const {
    if (row < 0 || row >= visibleRowCount())
        return {};
    const ScoreboardLine& line = lines_[row];
    return QStringLiteral("%1, %2, %3").arg(line.rank, line.name, line.points);
}

QRect ScoreboardBoard::rowRect(int row) const {
    return QRect(0, row * rowHeight(), width(), rowHeight());
}

void ScoreboardBoard::setLines(QList<ScoreboardLine> lines, int firstPlace) {
    // Only the rows on screen whose text differs are repainted; a row that
    // came or went counts as differing.
    const int fit = rowCapacity();
    QRegion changed;
    // Another place in the standings: the podium colours may move.
    if (firstPlace != firstPlace_) {
        firstPlace_ = firstPlace;
        changed = rect();
    }
    const qsizetype rows = qMin<qsizetype>(qMax(lines.size(), lines_.size()), fit);
    for (qsizetype row = 0; row < rows; ++row) {
        const bool same = row < lines.size() && row < lines_.size() && lines[row] == lines_[row];
        if (!same)
            changed += rowRect(int(row));
    }
    // Between "no lines" (the message) and some lines, the whole board.
    if (lines.isEmpty() != lines_.isEmpty())
        changed = rect();
    const QList<ScoreboardLine> before = std::exchange(lines_, std::move(lines));
    updateAccessibleText();
    notifyAccessibleRows(before, int(qMin<qsizetype>(before.size(), fit)));
    if (!changed.isEmpty())
        update(changed);
}

void ScoreboardBoard::setPageDescription(const QString& description) {
    if (description == pageDescription_)
        return;
    pageDescription_ = description;
    updateAccessibleText();
}

void ScoreboardBoard::notifyAccessibleRows(const QList<ScoreboardLine>& before, int shownBefore) {
    if (!QAccessible::isActive())
        return;
    const int shown = visibleRowCount();
    for (int row = 0; row < qMin(shown, shownBefore); ++row)
        if (before[row] != lines_[row])
            notify(this, QAccessible::NameChanged, row);
    for (int row = shownBefore; row < shown; ++row)
        notify(this, QAccessible::ObjectCreated, row);
    if (shown < shownBefore) {
        // The rows gone are no longer children; the list says it changed.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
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
    update();
    if (rowCapacity() != capacity_) {
        capacity_ = rowCapacity();
        if (QAccessible::isActive()) { // as many rows as now fit
            QAccessibleEvent event(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
        emit rowCapacityChanged(capacity_);
    }
}

void ScoreboardBoard::updateAccessibleText() {
    setAccessibleDescription(lines_.isEmpty() ? message_ : pageDescription_);
}

void ScoreboardBoard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    const int row = rowHeight();
    if (lines_.isEmpty()) {
        painter.setPen(AppColors::lightGrey);
        painter.setFont(roboto(row * 0.6));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }

    const int margin = row / 2;
    const int rankWidth = int(row * kRankWidthInRows);
    const int pointsWidth = int(row * kPointsWidthInRows);
    const QFont nameFont = roboto(row * 0.6, QFont::Medium);
    const QFont numberFont = roboto(row * 0.6, QFont::Bold);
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
        painter.setPen(firstPlace_ + i < 3 ? AppColors::accent : AppColors::lightGrey);
        painter.drawText(rankBox, Qt::AlignVCenter | Qt::AlignRight, text.rank);
        painter.setFont(nameFont);
        painter.setPen(Qt::white);
        painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text.name, Qt::ElideRight, nameBox.width()));
        painter.setFont(numberFont);
        painter.setPen(AppColors::lightGrey);
        painter.drawText(pointsBox, Qt::AlignVCenter | Qt::AlignRight,
                         painter.fontMetrics().elidedText(text.points, Qt::ElideLeft, pointsBox.width()));
    }
}
