#include "participant_detail_dialog.h"

#include "cubits/dashboard/participant/participant_detail_cubit.h"
#include "cubits/detached.h"
#include "network/image_loader.h"
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/categories_dropdown.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/scorecard_choice.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

QString formatParameter(const QString& parameter) {
    static const QRegularExpression groups(QStringLiteral("(\\d{1,3})(?=(\\d{3})+(?!\\d))"));
    QString formatted = parameter;
    formatted.replace(groups, QStringLiteral("\\1."));
    return formatted;
}

int participantDetailBodyHeight(int routes, int milestones) {
    return std::max(75 * routes, 160 * milestones);
}

QColor scoreboardColor(const QString& rgb) {
    const QColor color = colorFromRgb(rgb);
    return color.isValid() ? color : AppColors::grey;
}

namespace {

constexpr int kPanelWidth = 800;
// The panel is the window's height less 60, so that it fits a laptop's
// window whole; its content scrolls. Below this it would show too little to
// be of use, and the window's overlay scrolls instead.
constexpr int kMinPanelHeight = 360;
constexpr int kWindowMargin = 60;
constexpr int kSide = 20;
constexpr int kRowHeight = 51;
constexpr int kTileSize = 140;
constexpr int kTileGap = 12;

const QColor kAmber{0xFF, 0xC1, 0x07};
const QColor kDisqualifyFrame{0x8B, 0x90, 0x9D};
const QColor kDisabledText{0x9E, 0x9E, 0x9E};
const QColor kBrokenImageSquare{0xEE, 0xEE, 0xEE};
const QColor kErrorRed{0xF4, 0x43, 0x36};

QFont roboto(qreal size, int weight = QFont::Normal) {
    return appFont(QStringLiteral("Roboto"), size, weight);
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, const QString& objectName) {
    return styledLabel(text, font, color, objectName);
}

ElidedLabel* elided(const QString& text, const QFont& font, const QColor& color, const QString& objectName) {
    auto* shown = new ElidedLabel(text);
    shown->setObjectName(objectName);
    shown->setFont(font);
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return shown;
}

QPixmap scaledAsset(const QString& path, int width, const QColor& tint = {}) {
    QPixmap source = assetPixmap(path);
    if (source.isNull())
        return source;
    if (tint.isValid())
        source = tintedPixmap(source, tint);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap scaled = source.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// A button drawn as a rounded frame around an optional image and a text:
// 40 high, corners rounded 10, 16 of space at both ends. Pressed with a
// click, Enter or Space; a thicker white frame shows the keyboard focus.
class OutlineButton : public QWidget {
public:
    OutlineButton(const QString& text, const QColor& frame, const QColor& textColor, const QPixmap& image,
                  int imageWidth, std::function<void()> action, QWidget* parent = nullptr)
        : QWidget(parent), text_(text), frame_(frame), textColor_(textColor), image_(image), imageWidth_(imageWidth) {
        setFont(roboto(14));
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        onTap(this, std::move(action));
        setFocusPolicy(Qt::TabFocus);
        const int imageRoom = image_.isNull() ? 0 : imageWidth_ + 5;
        setFixedSize(kPadding * 2 + imageRoom + fontMetrics().horizontalAdvance(text_), 40);
    }

    void setColors(const QColor& frame, const QColor& textColor) {
        frame_ = frame;
        textColor_ = textColor;
        update();
    }
    QColor frameColor() const { return frame_; }
    QColor textColor() const { return textColor_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const qreal pen = focused ? 2 : 1;
        painter.setPen(QPen(focused ? QColor(Qt::white) : frame_, pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), 10, 10);
        int x = kPadding;
        if (!image_.isNull()) {
            const QSizeF size = image_.deviceIndependentSize();
            painter.drawPixmap(QPointF(x, (height() - size.height()) / 2), image_);
            x += imageWidth_ + 5;
        }
        painter.setPen(textColor_);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }

private:
    static constexpr int kPadding = 16;

    QString text_;
    QColor frame_;
    QColor textColor_;
    QPixmap image_;
    int imageWidth_ = 0;
};

// A caption over a value, as the actions panel shows category, points and
// ranking.
QVBoxLayout* captioned(const QString& caption, const QString& objectName) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label(caption, roboto(12, QFont::Bold), AppColors::grey, objectName + QStringLiteral("Caption")));
    return column;
}

} // namespace

// ---------------------------------------------------------------------------
// ActionsWidget

Category ActionsWidget::initialCategory(const QList<Category>& categories, const QString& categoryName) {
    const auto named = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& category) { return category.name == categoryName; });
    if (named != categories.end())
        return *named;
    if (!categories.isEmpty())
        return categories.first();
    Category only;
    only.name = categoryName;
    return only;
}

ActionsWidget::ActionsWidget(QPointer<QWidget> dialog, QList<Category> categories, QString categoryName,
                             QString participantName, QString participantId, QString totalPoints, QString ranking,
                             ChangeCategory onChangeCategory, Disqualify onDisqualify, QWidget* parent)
    : QWidget(parent), dialog_(std::move(dialog)), categories_(std::move(categories)),
      participantName_(std::move(participantName)), participantId_(std::move(participantId)),
      onChangeCategory_(std::move(onChangeCategory)), onDisqualify_(std::move(onDisqualify)),
      selectedCategory_(initialCategory(categories_, categoryName)), rankingToDisplay_(std::move(ranking)) {
    setObjectName(QStringLiteral("actionsWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSide, 30, kSide, 20);
    column->setSpacing(0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* move = new OutlineButton(QStringLiteral("Move to another category"), AppColors::grey, AppColors::grey, {}, 0,
                                   [this] { toggleChangeCategory(); });
    move->setObjectName(QStringLiteral("moveCategoryButton"));
    moveButton_ = move;
    auto* disqualify = new OutlineButton(QStringLiteral("Disqualify"), kDisqualifyFrame, AppColors::grey,
                                         scaledAsset(QStringLiteral("assets/icons/close.png"), 14), 14, [this] {
                                             if (!onDisqualify_)
                                                 return;
                                             QCoro::Task<> run = onDisqualify_(dialog_, participantId_);
                                             startDetached(std::move(run), "disqualifying a participant");
                                         });
    disqualify->setObjectName(QStringLiteral("disqualifyButton"));
    buttons->addWidget(move);
    buttons->addStretch(1);
    buttons->addWidget(disqualify);
    column->addLayout(buttons);
    column->addSpacing(20);

    auto* values = new QHBoxLayout;
    values->setContentsMargins(0, 0, 0, 0);
    categoryColumn_ = captioned(QStringLiteral("Category"), QStringLiteral("category"));
    categoryName_ = elided(QString(), roboto(20), AppColors::lightGrey, QStringLiteral("categoryValue"));
    categoryName_->setFixedWidth(CategoryDropdownWidget::kWidth);
    categoryName_->setMinimumHeight(CategoryDropdownWidget::kHeight);
    categoryColumn_->addWidget(categoryName_);
    categoryColumn_->addStretch(1);
    values->addLayout(categoryColumn_);
    values->addStretch(1);
    auto* pointsColumn = captioned(QStringLiteral("Points"), QStringLiteral("points"));
    points_ = label(totalPoints, roboto(20), AppColors::lightGrey, QStringLiteral("pointsValue"));
    pointsColumn->addWidget(points_);
    pointsColumn->addStretch(1);
    values->addLayout(pointsColumn);
    values->addStretch(1);
    auto* rankingColumn = captioned(QStringLiteral("Ranking"), QStringLiteral("ranking"));
    ranking_ = label(rankingToDisplay_, roboto(20), AppColors::lightGrey, QStringLiteral("rankingValue"));
    rankingColumn->addWidget(ranking_);
    rankingColumn->addStretch(1);
    values->addLayout(rankingColumn);
    column->addLayout(values);
    showCategory();
}

QString ActionsWidget::totalPoints() const {
    return points_->text();
}

void ActionsWidget::setTotalPoints(const QString& points) {
    points_->setText(points);
}

void ActionsWidget::setRanking(const QString& ranking) {
    rankingToDisplay_ = ranking;
    ranking_->setText(ranking);
}

void ActionsWidget::toggleChangeCategory() {
    changeCategoryActive_ = !changeCategoryActive_;
    showCategory();
}

void ActionsWidget::showCategory() {
    auto* move = static_cast<OutlineButton*>(moveButton_);
    const QColor look = changeCategoryActive_ ? AppColors::darkBlueGrey : AppColors::grey;
    move->setColors(look, look);
    ranking_->setText(rankingToDisplay_);
    categoryName_->setFullText(selectedCategory_.name);
    categoryName_->setVisible(!changeCategoryActive_);
    if (!changeCategoryActive_) {
        if (picker_) {
            // The picker may be the one calling back into this panel.
            picker_->hide();
            picker_->deleteLater();
            picker_ = nullptr;
        }
        return;
    }
    if (picker_)
        return;
    QPointer<ActionsWidget> self = this;
    auto change = [self](PopupLayer* list, Category category) {
        if (!self)
            return;
        QPointer<PopupLayer> open = list;
        QCoro::Task<> run = self->moveTo(open, category);
        startDetached(std::move(run), "moving a participant to another category");
    };
    auto cancel = [self](bool) {
        if (!self || !self->changeCategoryActive_)
            return;
        self->changeCategoryActive_ = false;
        self->showCategory();
    };
    picker_ = new CategoryDropdownWidget(selectedCategory_, categories_, change, cancel, participantName_, this);
    categoryColumn_->insertWidget(categoryColumn_->indexOf(categoryName_) + 1, picker_);
    picker_->show();
}

QCoro::Task<> ActionsWidget::moveTo(QPointer<PopupLayer> list, Category category) {
    QPointer<ActionsWidget> self = this;
    if (!onChangeCategory_)
        co_return;
    const ChangeCategory handler = onChangeCategory_;
    // A failed request ends here: the picker stays as it is.
    const QString ranking = co_await handler(list, category);
    if (!self)
        co_return;
    changeCategoryActive_ = false;
    selectedCategory_ = category;
    rankingToDisplay_ = ranking;
    showCategory();
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

// One milestone: its picture with the threshold over it. Seen by assistive
// technology as a picture named by the milestone and its threshold.
class MilestoneTile : public QWidget {
    Q_OBJECT
public:
    MilestoneTile(const MilestoneParticipantDetail& milestone, int index, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("milestoneTile") + QString::number(index));
        setFixedSize(kTileSize, kTileSize);
        const QString threshold = formatParameter(milestone.parameter);
        setAccessibleName(milestone.milestoneName + QStringLiteral(", ") + threshold);
        auto* image = new NetworkImage(this);
        image->setObjectName(QStringLiteral("milestoneImage") + QString::number(index));
        image->setFit(NetworkImage::Fit::contain);
        image->setFallbackColor(kBrokenImageSquare);
        image->setFallbackIcon(AppIcon::BrokenImage, 40, Qt::gray);
        image->setGeometry(rect());
        image->setUrl(uploadsUrl(QStringLiteral("milestones"), milestone.image));
        const bool disabled = milestone.image.contains(QLatin1String("disabled"));
        QFont font = appFont(QStringLiteral("Antonio"), 20, QFont::Light);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        auto* text = label(threshold, font, disabled ? kDisabledText : QColor(Qt::black),
                           QStringLiteral("milestoneParameter") + QString::number(index));
        text->setParent(this);
        text->setContentsMargins(8, 4, 8, 4);
        text->adjustSize();
        text->move((kTileSize - text->width()) / 2, kTileSize - 45 - text->height());
    }
};

QAccessibleInterface* milestoneTileAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("MilestoneTile") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// The milestone tiles in lines that wrap, 12 apart, each line centred.
class TileFlow : public QWidget {
public:
    explicit TileFlow(QWidget* parent = nullptr) : QWidget(parent) {}

    void add(QWidget* tile) {
        tile->setParent(this);
        tiles_ << tile;
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int perLine = tilesPerLine(width);
        const int lines = (int(tiles_.size()) + perLine - 1) / perLine;
        return lines == 0 ? 0 : lines * kTileSize + (lines - 1) * kTileGap;
    }
    QSize sizeHint() const override { return QSize(kTileSize, heightForWidth(kTileSize)); }
    QSize minimumSizeHint() const override { return QSize(kTileSize, 0); }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static int tilesPerLine(int width) { return std::max(1, (width + kTileGap) / (kTileSize + kTileGap)); }

    void place() {
        const int perLine = tilesPerLine(width());
        for (int i = 0; i < tiles_.size(); ++i) {
            const int line = i / perLine;
            const int inLine = std::min(perLine, int(tiles_.size()) - line * perLine);
            const int lineWidth = inLine * kTileSize + (inLine - 1) * kTileGap;
            const int x = (width() - lineWidth) / 2 + (i % perLine) * (kTileSize + kTileGap);
            tiles_[i]->move(x, line * (kTileSize + kTileGap));
        }
    }

    QList<QWidget*> tiles_;
};

// The control that rejects one route: a 2-wide dark left border, then
// "Reject" in amber. On a route the participant never logged there is
// nothing to reject: "Reject" shows inactive (dark blue-grey), a press does
// nothing, and assistive technology hears that it is unavailable.
class RejectCell : public QWidget {
public:
    RejectCell(const QString& routeName, int row, bool logged, std::function<void()> action, QWidget* parent = nullptr)
        : QWidget(parent), action_(std::move(action)) {
        setObjectName(QStringLiteral("rejectButton") + QString::number(row));
        setAccessibleName(QStringLiteral("Reject, ") + routeName);
        onTap(this, [this] {
            if (logged_ && action_)
                action_();
        });
        setFocusPolicy(Qt::TabFocus);
        text_ = label(QStringLiteral("Reject"), appFont(QStringLiteral("Schoolbell"), 16), kAmber,
                      QStringLiteral("rejectText"));
        text_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(2 + 8, 0, 8, 0);
        line->addWidget(text_);
        setFixedHeight(kRowHeight);
        setLogged(logged);
    }

    // Whether the participant logged the route: only then does a press
    // reject it.
    void setLogged(bool logged) {
        logged_ = logged;
        setCursor(logged ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setAccessibleDescription(logged ? QString()
                                        : QStringLiteral("Unavailable: the participant has not logged this route"));
        text_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg((logged ? kAmber : AppColors::darkBlueGrey).name()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 2, height()), AppColors::darkBlueGrey);
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(3, 6, -1, -6), 6, 6);
        }
    }

private:
    std::function<void()> action_;
    QLabel* text_ = nullptr;
    bool logged_ = false;
};

// The icon of a route's status, its width and its name.
struct StatusIcon {
    QString path;
    int width;
    QString name;
};

StatusIcon statusIcon(const QString& status) {
    if (status == QLatin1String("flashed"))
        return {QStringLiteral("assets/icons/IconFlashed.png"), 17, QStringLiteral("Flashed")};
    if (status == QLatin1String("completed"))
        return {QStringLiteral("assets/icons/IconCompleted.png"), 21, QStringLiteral("Completed")};
    return {QStringLiteral("assets/icons/IconNotCompleted.png"), 25, QStringLiteral("Not completed")};
}

// How wide the name and the time of the scoreboard's rows are: at least
// 120 and 100, and as wide as the widest text of the card (the names up to
// 140), so that a time is never cut and every row keeps the same columns.
struct ScoreboardWidths {
    int name = 120;
    int time = 100;

    static ScoreboardWidths of(const QList<RouteParticipantDetail>& routes) {
        const QFontMetrics metrics(roboto(14));
        ScoreboardWidths widths;
        for (const RouteParticipantDetail& route : routes) {
            widths.name = std::max(widths.name, std::min(140, metrics.horizontalAdvance(route.name) + 2));
            widths.time = std::max(widths.time, metrics.horizontalAdvance(route.timestamp) + 2);
        }
        return widths;
    }
};

QWidget* scoreboardRow(const RouteParticipantDetail& route, int row, ScoreboardWidths widths, QWidget* choice,
                       std::function<void()> reject) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("scoreboardRow") + QString::number(row));
    line->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(kSide, 0, kSide, 0);
    layout->setSpacing(0);

    auto* swatch = new ColorSwatch(scoreboardColor(route.color), route.colorName);
    swatch->setObjectName(QStringLiteral("routeSwatch") + QString::number(row));
    swatch->setCornerRadius(3);
    layout->addWidget(swatch);
    layout->addSpacing(10);
    auto* name = elided(route.name, roboto(14), Qt::white, QStringLiteral("routeName") + QString::number(row));
    name->setFixedWidth(widths.name);
    layout->addWidget(name);
    layout->addStretch(1);
    auto* time = elided(route.timestamp, roboto(14), Qt::white, QStringLiteral("routeTime") + QString::number(row));
    time->setFixedWidth(widths.time);
    layout->addWidget(time);
    layout->addStretch(1);

    const StatusIcon status = statusIcon(route.status);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("statusIcon") + QString::number(row));
    icon->setAccessibleName(status.name);
    icon->setPixmap(scaledAsset(status.path, status.width));
    icon->setFixedSize(status.width, status.width);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addSpacing(8);
    layout->addWidget(choice);
    layout->addStretch(1);
    // The backend sends a route the participant never logged with neither
    // a status nor a time.
    const bool logged = !route.status.isEmpty() || !route.timestamp.isEmpty();
    layout->addWidget(new RejectCell(route.name, row, logged, std::move(reject)));
    return line;
}

// A column's title band: #1D202B, the title 20 from the left, 5 above and
// below it; 20 of space under the band.
QWidget* sectionHeader(const QString& title, const QString& objectName) {
    auto* band = new QWidget;
    band->setObjectName(objectName);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlueGrey);
    band->setPalette(palette);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(kSide, 5, 0, 5);
    layout->addWidget(label(title, roboto(11, QFont::Bold), AppColors::grey, objectName + QStringLiteral("Title")));
    return band;
}

QVBoxLayout* sectionColumn(QWidget* parent, const QString& title, const QString& objectName, QWidget* rows) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sectionHeader(title, objectName));
    column->addSpacing(20);
    // Rows longer than the body scroll inside their column.
    auto* area = new QScrollArea(parent);
    setUpPageScrollArea(area, objectName + QStringLiteral("Scroll"), Qt::Vertical);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(rows);
    rows->setAutoFillBackground(false);
    column->addWidget(area, 1);
    return column;
}

// Everything the dialog was opened with.
struct DialogInputs {
    QList<Category> categories;
    QString eventName;
    ParticipantActions actions;
    Participant participant;
    ParticipantDetail detail;
};

// Runs one of the page's handlers; when it has finished and the dialog is
// still shown, reloads the participant. A failed handler reloads nothing.
QCoro::Task<> reloadAfter(QCoro::Task<> handler, QPointer<QWidget> dialog,
                          std::shared_ptr<ParticipantDetailCubit> cubit) {
    co_await std::move(handler);
    if (dialog && dialog->isVisible())
        cubit->fetchData();
}

QCoro::Task<QString> reloadAfterMove(QCoro::Task<QString> handler, QPointer<QWidget> dialog,
                                     std::shared_ptr<ParticipantDetailCubit> cubit) {
    const QString ranking = co_await std::move(handler);
    if (dialog && dialog->isVisible())
        cubit->fetchData();
    co_return ranking;
}

// What the dialog holds: the panel, or the failure's text over the whole
// window. Redrawn from the state holder.
class ParticipantDetailView : public QWidget {
public:
    ParticipantDetailView(DialogInputs inputs, std::shared_ptr<ParticipantDetailCubit> cubit,
                          std::shared_ptr<ScorecardCubit> card, QWidget* window)
        : inputs_(std::move(inputs)), cubit_(std::move(cubit)), card_(std::move(card)) {
        setObjectName(QStringLiteral("participantDetailView"));
        windowSize_ = window ? window->size() : QSize(kPanelWidth, kMinPanelHeight + kWindowMargin);
        connect(cubit_.get(), &CubitBase::stateChanged, this, [this] { render(); });
        connect(card_.get(), &CubitBase::stateChanged, this, [this] { showCard(); });
        const auto changed = inputs_.actions.cardChanged;
        connect(card_.get(), &ScorecardCubit::cardChanged, this, [changed] {
            if (changed)
                changed();
        });
    }

    // Call once the view is inside the dialog.
    void attach(QPointer<QWidget> dialog) {
        dialog_ = std::move(dialog);
        followWindowSize(this, [this](const QSize& size) {
            windowSize_ = size;
            fitSize();
        });
        render();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Over the failure's text only: a click beside it closes the dialog.
        event->accept();
        if (error_ && error_->isVisible() && !error_->geometry().contains(event->position().toPoint()) && dialog_)
            dialog_->close();
    }

private:
    void fitSize() {
        if (error_ && error_->isVisible()) {
            setFixedSize(windowSize_);
            // The text takes only the room it needs, so that a click beside
            // it is a click outside.
            const int room = std::max(1, width() - 2 * kSide);
            const int textWidth = std::min(error_->fontMetrics().horizontalAdvance(error_->text()) + 2, room);
            const QSize text(textWidth, std::min(error_->heightForWidth(textWidth), height()));
            error_->setGeometry(QRect(QPoint((width() - text.width()) / 2, (height() - text.height()) / 2), text));
            if (errorClose_)
                errorClose_->move(width() - kSide - errorClose_->width(), kSide);
            return;
        }
        const int height = std::max(windowSize_.height() - kWindowMargin, kMinPanelHeight);
        setFixedSize(kPanelWidth, height);
        if (panel_)
            panel_->setFixedSize(kPanelWidth, height);
    }

    void render() {
        std::visit(overloaded{
                       [&](const ParticipantDetailLoadingState&) { showPanel(inputs_.detail); },
                       [&](const ParticipantDetailLoadedState& s) { showPanel(s.participantDetail); },
                       [&](const ParticipantDetailErrorState& s) { showError(s.message); },
                   },
                   cubit_->state());
    }

    void showError(const QString& message) {
        if (panel_) {
            // The panel and its actions' state end here.
            panel_->hide();
            panel_->deleteLater();
            panel_ = nullptr;
        }
        if (!error_) {
            error_ = new QLabel(this);
            error_->setObjectName(QStringLiteral("detailErrorText"));
            error_->setFont(roboto(16));
            error_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kErrorRed.name()));
            error_->setAlignment(Qt::AlignCenter);
            error_->setWordWrap(true);
        }
        if (!errorClose_) {
            // A close control in the corner, where the panel had its own: a
            // click beside the text closes too, but nothing says so.
            QPointer<QWidget> dialog = dialog_;
            errorClose_ = iconButton(AppIcon::Cross, Qt::white, 15, QSize(23, 23), QStringLiteral("Close"),
                                     QStringLiteral("detailErrorCloseButton"), [dialog] {
                                         if (dialog)
                                             dialog->close();
                                     });
            const QPixmap cross = scaledAsset(QStringLiteral("assets/icons/close.png"), 15, Qt::white);
            if (!cross.isNull())
                errorClose_->setIcon(QIcon(cross));
            errorClose_->setParent(this);
        }
        error_->setText(message);
        error_->show();
        errorClose_->show();
        errorClose_->setFocus(Qt::OtherFocusReason);
        fitSize();
    }

    void showPanel(const ParticipantDetail& detail) {
        if (!panel_)
            buildPanel();
        if (shown_ && *shown_ == detail)
            return;
        shown_ = detail;
        actions_->setTotalPoints(detail.scoreboard.totalPoints.value_or(QStringLiteral("0")));
        card_->showRoutes(detail.scoreboard.routes);
        // The focus stays on the same control of the new body.
        QWidget* focused = QApplication::focusWidget();
        const QString focusName = body_ && focused && body_->isAncestorOf(focused) ? focused->objectName() : QString();
        QWidget* next = buildBody(detail);
        if (body_) {
            content_->replaceWidget(body_, next);
            body_->hide();
            body_->deleteLater();
        } else {
            // Before the stretch that takes the room left below.
            content_->insertWidget(content_->count() - 1, next);
        }
        body_ = next;
        showCard();
        if (!focusName.isEmpty())
            if (QWidget* again = body_->findChild<QWidget*>(focusName))
                again->setFocus(Qt::OtherFocusReason);
    }

    void buildPanel() {
        panel_ = new DialogBox(kPanelWidth, kMinPanelHeight, DialogBox::Look{15, true, false}, this);
        panel_->setObjectName(QStringLiteral("participantDetailPanel"));
        panel_->move(0, 0);
        auto* frame = new QVBoxLayout(panel_);
        frame->setContentsMargins(1, 1, 1, 1);
        auto* area = new QScrollArea;
        setUpPageScrollArea(area, QStringLiteral("participantDetailScroll"), Qt::Vertical);
        area->viewport()->setAutoFillBackground(false);
        auto* content = new QWidget;
        content_ = new QVBoxLayout(content);
        content_->setContentsMargins(0, 0, 0, 20);
        content_->setSpacing(0);
        content_->addWidget(buildHeader());
        const ParticipantDetail& first = inputs_.detail;
        const QString participantId = inputs_.participant.userId;
        const QPointer<QWidget> dialog = dialog_;
        const std::shared_ptr<ParticipantDetailCubit> cubit = cubit_;
        const auto change = inputs_.actions.changeCategory;
        const auto disqualify = inputs_.actions.disqualify;
        ActionsWidget::ChangeCategory onChange = [change, dialog, cubit](QPointer<PopupLayer> list,
                                                                         Category category) -> QCoro::Task<QString> {
            QCoro::Task<QString> run = change(list, category);
            return reloadAfterMove(std::move(run), dialog, cubit);
        };
        ActionsWidget::Disqualify onDisqualify = [disqualify, cubit](QPointer<QWidget> shown,
                                                                     QString id) -> QCoro::Task<> {
            QCoro::Task<> run = disqualify(shown, id);
            return reloadAfter(std::move(run), shown, cubit);
        };
        if (!change)
            onChange = nullptr;
        if (!disqualify)
            onDisqualify = nullptr;
        actions_ =
            new ActionsWidget(dialog_, inputs_.categories, first.categoryName, inputs_.participant.participantName,
                              participantId, first.scoreboard.totalPoints.value_or(QStringLiteral("0")),
                              first.scoreboard.ranking.value_or(QStringLiteral("N/A")), onChange, onDisqualify);
        content_->addWidget(actions_);
        content_->addStretch(1);
        area->setWidget(content);
        content->setAutoFillBackground(false);
        frame->addWidget(area);
        panel_->show();
        fitSize();
    }

    QWidget* buildHeader() {
        auto* header = new QWidget;
        header->setObjectName(QStringLiteral("detailHeader"));
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 20, 0, 0);
        column->setSpacing(0);
        auto* top = new QHBoxLayout;
        top->setContentsMargins(kSide, 0, kSide - 4, 0);
        top->addWidget(
            elided(inputs_.eventName, roboto(16, QFont::Medium), Qt::white, QStringLiteral("detailEventName")), 1);
        QPointer<QWidget> dialog = dialog_;
        auto* close = iconButton(AppIcon::Cross, Qt::white, 15, QSize(23, 23), QStringLiteral("Close"),
                                 QStringLiteral("detailCloseButton"), [dialog] {
                                     if (dialog)
                                         dialog->close();
                                 });
        const QPixmap cross = scaledAsset(QStringLiteral("assets/icons/close.png"), 15, Qt::white);
        if (!cross.isNull())
            close->setIcon(QIcon(cross));
        top->addWidget(close);
        column->addLayout(top);
        column->addSpacing(18);
        auto* name = label(inputs_.participant.participantName, roboto(20), AppColors::accent,
                           QStringLiteral("detailParticipantName"));
        name->setContentsMargins(kSide, 0, 0, 8);
        column->addWidget(name);
        auto* divider = new QWidget;
        divider->setObjectName(QStringLiteral("detailDivider"));
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, AppColors::lightGrey);
        divider->setPalette(palette);
        auto* dividerLine = new QHBoxLayout;
        dividerLine->setContentsMargins(kSide, 0, 0, 0);
        dividerLine->addWidget(divider);
        column->addLayout(dividerLine);
        return header;
    }

    QWidget* buildBody(const ParticipantDetail& detail) {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("detailBody"));
        const auto& routes = detail.scoreboard.routes;
        body->setFixedHeight(participantDetailBodyHeight(int(routes.size()), int(detail.milestones.size())));
        auto* columns = new QHBoxLayout(body);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(0);

        auto* rows = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(20);
        choices_.clear();
        cardRows_.clear();
        times_.clear();
        rejects_.clear();
        cardNote_ = styledLabel(QString(), roboto(12), AppColors::grey, QStringLiteral("scorecardNote"));
        cardNote_->setContentsMargins(kSide, 0, kSide, 0);
        cardNote_->setWordWrap(true);
        rowColumn->addWidget(cardNote_);
        const QString participantId = inputs_.participant.userId;
        const auto reject = inputs_.actions.reject;
        const std::shared_ptr<ParticipantDetailCubit> cubit = cubit_;
        const ScoreboardWidths widths = ScoreboardWidths::of(routes);
        for (int row = 0; row < routes.size(); ++row) {
            const QString routeId = routes[row].id;
            const QPointer<QWidget> dialog = dialog_;
            auto onReject = [reject, dialog, routeId, participantId, cubit] {
                if (!reject)
                    return;
                QCoro::Task<> run = reject(dialog, routeId, participantId);
                QCoro::Task<> task = reloadAfter(std::move(run), dialog, cubit);
                startDetached(std::move(task), "rejecting a route");
            };
            auto* choice = new ScorecardChoice(routes[row].name, row);
            const QString routeName = routes[row].name;
            const std::shared_ptr<ScorecardCubit> card = card_;
            connect(choice, &ScorecardChoice::chosen, choice, [card, routeId, routeName](const QString& status) {
                QCoro::Task<> run = card->setStatus(routeId, routeName, status);
                startDetached(std::move(run), "entering a route");
            });
            connect(choice, &ScorecardChoice::moveRequested, this, [this, row](int step) { focusCardRow(row + step); });
            choices_.insert(routeId, choice);
            cardRows_.append(choice);
            QWidget* line = scoreboardRow(routes[row], row, widths, choice, onReject);
            times_.insert(routeId, line->findChild<ElidedLabel*>(QStringLiteral("routeTime") + QString::number(row)));
            rejects_.insert(routeId,
                            line->findChild<RejectCell*>(QStringLiteral("rejectButton") + QString::number(row)));
            rowColumn->addWidget(line);
        }
        rowColumn->addStretch(1);
        columns->addLayout(sectionColumn(body, QStringLiteral("Scoreboard"), QStringLiteral("scoreboardSection"), rows),
                           7);
        columns->addSpacing(20);

        auto* tiles = new QWidget;
        auto* tileColumn = new QVBoxLayout(tiles);
        tileColumn->setContentsMargins(kSide, 0, kSide, 0);
        auto* flow = new TileFlow;
        flow->setObjectName(QStringLiteral("milestoneTiles"));
        for (int i = 0; i < detail.milestones.size(); ++i)
            flow->add(new MilestoneTile(detail.milestones[i], i));
        tileColumn->addWidget(flow);
        tileColumn->addStretch(1);
        columns->addLayout(
            sectionColumn(body, QStringLiteral("Milestones"), QStringLiteral("milestonesSection"), tiles), 3);
        return body;
    }

    // The card's entries as the scorecard holds them, on the rows shown;
    // the note over the rows says the keys, or the last entry not saved.
    void showCard() {
        const ScorecardState& card = card_->state();
        QString unsaved;
        for (auto at = choices_.constBegin(); at != choices_.constEnd(); ++at) {
            if (!at.value())
                continue;
            const ScorecardEntry entry = card.entries.value(at.key());
            at.value()->showEntry(entry);
            // A saved entry's time, and whether there is an ascent to reject.
            if (entry.saving == ScorecardEntry::Saving::saved) {
                if (const QPointer<ElidedLabel> time = times_.value(at.key()))
                    time->setFullText(entry.timestamp);
                if (const QPointer<RejectCell> reject = rejects_.value(at.key()))
                    reject->setLogged(!entry.savedStatus.isEmpty());
            }
            if (entry.saving == ScorecardEntry::Saving::failed)
                unsaved = QStringLiteral("%1 was not saved: %2").arg(at.value()->accessibleName(), entry.message);
        }
        if (cardNote_) {
            cardNote_->setText(unsaved.isEmpty() ? QStringLiteral("Scorecard: T top, F flash, 0 not climbed, Space "
                                                                  "the next; Up and Down move between routes.")
                                                 : unsaved);
            cardNote_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                         .arg((unsaved.isEmpty() ? AppColors::grey : kErrorRed).name()));
        }
        if (actions_ && !card.totalPoints.isEmpty())
            actions_->setTotalPoints(card.totalPoints);
        if (actions_ && !card.ranking.isEmpty())
            actions_->setRanking(card.ranking);
    }

    void focusCardRow(int row) {
        if (row >= 0 && row < cardRows_.size() && cardRows_[row])
            cardRows_[row]->takeFocus();
    }

    DialogInputs inputs_;
    std::shared_ptr<ParticipantDetailCubit> cubit_;
    std::shared_ptr<ScorecardCubit> card_;
    QHash<QString, QPointer<ScorecardChoice>> choices_;
    QList<QPointer<ScorecardChoice>> cardRows_;
    QHash<QString, QPointer<ElidedLabel>> times_;
    QHash<QString, QPointer<RejectCell>> rejects_;
    QPointer<QLabel> cardNote_;
    QPointer<QWidget> dialog_;
    QSize windowSize_;
    DialogBox* panel_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    ActionsWidget* actions_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<ParticipantDetail> shown_;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
};

} // namespace

QCoro::Task<> participantDetailDialog(QWidget* context, QList<Category> categories, QString eventId, QString eventName,
                                      ParticipantActions actions, Participant participant, ParticipantDetail detail,
                                      std::shared_ptr<AuthenticationCubit> auth) {
    if (!context)
        co_return;
    static const bool tileRole = [] {
        QAccessible::installFactory(milestoneTileAccessible);
        return true;
    }();
    (void)tileRole;
    auto cubit = ParticipantDetailCubit::create(participant.userId, eventId, auth);
    cubit->loadParticipantDetail(detail);
    const QString name = participant.participantName;
    auto card = ScorecardCubit::create(participant.userId, participant.participantName, eventId, auth);
    DialogInputs inputs{std::move(categories), std::move(eventName), std::move(actions), std::move(participant),
                        std::move(detail)};
    auto* view = new ParticipantDetailView(std::move(inputs), cubit, card, context->window());
    auto* dialog = new OverlayDialog(context, view);
    dialog->setObjectName(QStringLiteral("participantDetailDialog"));
    dialog->setAccessibleName(name);
    view->attach(dialog);
    co_await showOverlayDialog(dialog);
}

#include "participant_detail_dialog.moc"
