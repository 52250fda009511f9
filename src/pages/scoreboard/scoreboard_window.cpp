#include "pages/scoreboard/scoreboard_window.h"

#include "BO/participant_row.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/scoreboard/scoreboard_board.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

// An invalid time, as before the first load, gives an empty string; 14:05:09 gives "Last updated
// 14:05:09".
QString scoreboardLastUpdatedText(const QDateTime& loaded) {
    if (!loaded.isValid())
        return {};
    return QStringLiteral("Last updated ") + loaded.toString(QStringLiteral("HH:mm:ss"));
}

QString scoreboardPageText(const ScoreboardState& state) {
    if (state.pageCount() < 2)
        return {};
    return QStringLiteral("%1\u2013%2 of %3")
        .arg(state.firstRow() + 1)
        .arg(state.firstRow() + state.pageRowCount())
        .arg(state.standings.size());
}

QString scoreboardSpokenPageText(const ScoreboardState& state) {
    if (state.pageCount() < 2)
        return {};
    return QStringLiteral("Rows %1 to %2 of %3")
        .arg(state.firstRow() + 1)
        .arg(state.firstRow() + state.pageRowCount())
        .arg(state.standings.size());
}

ScoreboardWindow::ScoreboardWindow(std::shared_ptr<ScoreboardCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("scoreboardWindow"));
    setAccessibleName(QStringLiteral("Scoreboard"));
    setFocusPolicy(Qt::StrongFocus);
    paintBlack(this);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    badge_ = new NetworkImage(this);
    badge_->setObjectName(QStringLiteral("scoreboardBadge"));
    badge_->setFit(NetworkImage::Fit::contain);
    badge_->setAccessibleName(QStringLiteral("Event badge"));
    header->addWidget(badge_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    eventName_ = styledLabel(QString(), QFont(), Qt::white, QStringLiteral("scoreboardEventName"), this);
    category_ = styledLabel(QString(), QFont(), AppColors::accent, QStringLiteral("scoreboardCategory"), this);
    titles->addStretch(1);
    titles->addWidget(eventName_);
    titles->addWidget(category_);
    titles->addStretch(1);
    header->addLayout(titles, 1);
    // Which rows of the category are shown, while it has more than one page.
    page_ = styledLabel(QString(), QFont(), AppColors::lightGrey, QStringLiteral("scoreboardPage"), this);
    page_->hide();
    header->addWidget(page_, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addLayout(header);

    board_ = new ScoreboardBoard(this);
    column->addWidget(board_, 1);
    // A page is as many rows as the board shows.
    connect(board_, &ScoreboardBoard::rowCapacityChanged, cubit_.get(),
            [cubit = cubit_.get()](int rows) { cubit->setRowsPerPage(rows); });

    auto* footer = new QHBoxLayout;
    lastUpdated_ = styledLabel(QString(), QFont(), AppColors::grey, QStringLiteral("scoreboardLastUpdated"), this);
    connectionLost_ = styledLabel(QStringLiteral("connection lost"), QFont(), AppColors::accent,
                                  QStringLiteral("connectionLost"), this);
    connectionLost_->hide();
    footer->addWidget(lastUpdated_);
    footer->addStretch(1);
    footer->addWidget(connectionLost_);
    column->addLayout(footer);

    applySizes();
    connect(cubit_.get(), &CubitBase::stateChanged, this, &ScoreboardWindow::redraw);
    redraw();
}

void ScoreboardWindow::applySizes() {
    // A row of the board is a 15th of the board; the titles are as tall as
    // about one and a half rows, the foot half a row.
    const int unit = qMax(32, height() / 16);
    layout()->setContentsMargins(unit / 2, unit / 3, unit / 2, unit / 4);
    badge_->setFixedSize(int(unit * 2.2), int(unit * 2.2));
    eventName_->setFont(roboto(unit * 0.8, QFont::Bold));
    category_->setFont(roboto(unit * 0.6, QFont::Medium));
    // In the board's look: light figures on a band of its striped rows.
    page_->setFont(roboto(unit * 0.6, QFont::Bold));
    page_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px; padding: %4px %5px;")
                             .arg(AppColors::lightGrey.name(), AppColors::darkBlueGrey.name())
                             .arg(unit / 5)
                             .arg(unit / 12)
                             .arg(unit / 3));
    const QFont small = roboto(qMax(12.0, unit * 0.3));
    lastUpdated_->setFont(small);
    connectionLost_->setFont(small);
    if (auto* header = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        header->setSpacing(unit / 2);
}

void ScoreboardWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applySizes();
}

void ScoreboardWindow::redraw() {
    const ScoreboardState& state = cubit_->state();
    setWindowTitle(state.eventName + QStringLiteral(" \u2013 Scoreboard"));
    eventName_->setText(state.eventName);
    if (!state.badge.isEmpty() && badge_->url() != QUrl(state.badge))
        badge_->setUrl(QUrl(state.badge));
    badge_->setVisible(!state.badge.isEmpty());

    QString category;
    if (state.category) {
        category = state.category->name;
        if (state.categoryCount > 1)
            category += QStringLiteral("  \u00b7  %1 / %2").arg(state.categoryNumber).arg(state.categoryCount);
    }
    category_->setText(category);

    const QString page = scoreboardPageText(state);
    page_->setText(page);
    page_->setAccessibleName(scoreboardSpokenPageText(state));
    page_->setVisible(!page.isEmpty());

    // The shown page only; the board compares it row by row with the one
    // before, so a refresh of the same page repaints the rows that changed.
    QList<ScoreboardLine> lines;
    lines.reserve(state.pageRowCount());
    for (const Participant& participant : state.standings.mid(state.firstRow(), state.pageRowCount())) {
        const ParticipantRow row = ParticipantRow::of(participant);
        lines.append({row.ranking, row.name, row.last});
    }
    board_->setPageDescription(scoreboardSpokenPageText(state));
    board_->setLines(std::move(lines), state.firstRow());
    if (!state.hiddenNote.isEmpty())
        board_->setMessage(state.hiddenNote);
    else if (state.noCategories)
        board_->setMessage(QStringLiteral("This event has no categories yet."));
    else if (state.category)
        board_->setMessage(QStringLiteral("No results in this category yet."));
    else
        board_->setMessage(QStringLiteral("Waiting for the standings\u2026"));

    lastUpdated_->setText(scoreboardLastUpdatedText(state.lastUpdated));
    connectionLost_->setVisible(state.connectionLost);
}

void ScoreboardWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        cubit_->chooseCategory(1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        cubit_->chooseCategory(-1);
        return;
    case Qt::Key_PageDown:
        cubit_->choosePage(1);
        return;
    case Qt::Key_PageUp:
        cubit_->choosePage(-1);
        return;
    case Qt::Key_F11:
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    case Qt::Key_Escape:
        if (windowState() & Qt::WindowFullScreen) {
            setWindowState(windowState() & ~Qt::WindowFullScreen);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
