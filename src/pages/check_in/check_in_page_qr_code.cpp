#include "check_in_page_qr_code.h"

#include "network/network_errors.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

#include <qrencode.h>

#include <cmath>

// ---- QR code ----

QrCodeWidget::QrCodeWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkInQrCode"));
    setAccessibleName(QStringLiteral("Check-in QR code"));
    setMinimumSize(2 * kQuietMargin + 21, 2 * kQuietMargin + 21);
}

void QrCodeWidget::setPayload(const QString& text) {
    if (text == payload_ && moduleCount_ > 0)
        return;
    payload_ = text;
    moduleCount_ = 0;
    dark_.clear();
    // Version 0: the smallest that holds the text at level L; the encoder
    // picks numeric, alphanumeric or byte mode per run of characters.
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (code) {
        moduleCount_ = code->width;
        dark_.resize(qsizetype(code->width) * code->width);
        for (qsizetype i = 0; i < dark_.size(); ++i)
            dark_[i] = code->data[i] & 1;
        QRcode_free(code);
    } else {
        qWarning().noquote() << "The check-in code could not be encoded";
    }
    update();
}

void QrCodeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (moduleCount_ == 0)
        return;
    // Whole pixels per module where there is room, so the modules line up with
    // the screen's pixels; the symbol is centred inside the quiet margin.
    const int side = qMin(width(), height()) - 2 * kQuietMargin;
    const qreal module = side >= moduleCount_ ? qreal(side / moduleCount_) : qMax<qreal>(side, 1) / qreal(moduleCount_);
    const qreal symbol = module * moduleCount_;
    const QPointF origin(std::floor((width() - symbol) / 2), std::floor((height() - symbol) / 2));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const qreal size = module - kModuleGap / devicePixelRatioF();
    for (int row = 0; row < moduleCount_; ++row)
        for (int column = 0; column < moduleCount_; ++column)
            if (dark_[qsizetype(row) * moduleCount_ + column])
                painter.drawRect(QRectF(origin.x() + column * module, origin.y() + row * module, size, size));
}

// ---- Loaded content ----

namespace {

// The square around the code: a white border 2 wide and an inner margin.
class QrFrame : public QWidget {
public:
    explicit QrFrame(QrCodeWidget* code, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("checkInQrFrame"));
        layout_ = new QVBoxLayout(this);
        layout_->addWidget(code);
    }

    void setMetrics(int side, int innerMargin) {
        setFixedSize(side, side);
        const int inset = kBorder + innerMargin;
        layout_->setContentsMargins(inset, inset, inset, inset);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(Qt::white, kBorder, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
    }

private:
    static constexpr int kBorder = 2;
    QVBoxLayout* layout_ = nullptr;
};

} // namespace

// The loaded view: the time left and the code, on black, scrolling
// vertically. Its gaps and the code's square follow the window's size.
class CheckInContent : public QScrollArea {
public:
    explicit CheckInContent(QWidget* parent = nullptr) : QScrollArea(parent) {
        setObjectName(QStringLiteral("checkInContent"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        paintBlack(this);
        paintBlack(viewport());

        auto* body = new QWidget;
        paintBlack(body);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        timeBox_ = new QHBoxLayout;
        timeBox_->setSpacing(0);
        timeGap_ = new QWidget(body);
        timeBox_->addWidget(timeGap_);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(styledLabel(QStringLiteral("Time till end:"), appFont(QStringLiteral("Schoolbell"), 15),
                                     AppColors::lightGrey, QStringLiteral("timeTillEndCaption"), body));
        timeLeft_ = styledLabel(QString(), appFont(QStringLiteral("Schoolbell"), 20, QFont::Bold), AppColors::lightGrey,
                                QStringLiteral("timeLeftText"), body);
        texts->addWidget(timeLeft_);
        timeBox_->addLayout(texts);
        timeBox_->addStretch(1);
        column->addLayout(timeBox_);

        gapAfterTime_ = new QWidget(body);
        column->addWidget(gapAfterTime_);

        caption_ = styledLabel(QStringLiteral("Check-in Qr code:"), appFont(QStringLiteral("Schoolbell"), 35),
                               AppColors::accent, QStringLiteral("checkInQrCaption"), body);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setWordWrap(true);
        column->addWidget(caption_);

        gapAfterCaption_ = new QWidget(body);
        column->addWidget(gapAfterCaption_);

        code_ = new QrCodeWidget;
        frame_ = new QrFrame(code_, body);
        frameBox_ = new QHBoxLayout;
        frameBox_->addWidget(frame_, 0, Qt::AlignCenter);
        column->addLayout(frameBox_);
        column->addStretch(1);

        setWidget(body);
    }

    void showState(const CheckInPageLoadedState& state) {
        timeLeft_->setText(timeLeftLabel(state.status, state.minutesLeft));
        code_->setPayload(state.qrPayload);
    }

    // W and H are the window's width and height.
    void applyMetrics(QSize window) {
        const qreal w = window.width();
        const qreal h = window.height();
        timeBox_->setContentsMargins(qRound(w * 0.03), qRound(h * 0.05), qRound(w * 0.03), qRound(h * 0.03));
        timeGap_->setFixedWidth(qRound(w * 0.05));
        gapAfterTime_->setFixedHeight(qRound(h * 0.001));
        caption_->setContentsMargins(qRound(w * 0.05), 0, qRound(w * 0.05), 0);
        gapAfterCaption_->setFixedHeight(qRound(h * 0.005));
        const int margin = qRound(w * 0.02);
        frameBox_->setContentsMargins(margin, margin, margin, margin);
        frame_->setMetrics(qRound(h * 0.6), qRound(w * 0.02));
    }

private:
    QHBoxLayout* timeBox_ = nullptr;
    QWidget* timeGap_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QWidget* gapAfterTime_ = nullptr;
    QLabel* caption_ = nullptr;
    QWidget* gapAfterCaption_ = nullptr;
    QHBoxLayout* frameBox_ = nullptr;
    QrFrame* frame_ = nullptr;
    QrCodeWidget* code_ = nullptr;
};

// ---- Page ----

CheckInPage::CheckInPage(QString eventId, QString authToken, QString userId, std::optional<EventDetails> eventDetails,
                         std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), eventId_(std::move(eventId)), authToken_(std::move(authToken)), userId_(std::move(userId)),
      eventDetails_(std::move(eventDetails)), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("checkInPage"));
    paintBlack(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new PageScaffold(this);
    layout->addWidget(scaffold_);
    scaffold_->showLoading();
}

CheckInPage::~CheckInPage() {
    if (cubit_)
        cubit_->close();
}

void CheckInPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (cubit_)
        return;
    // An unreadable record reaches the holder as one without dates, which it
    // answers with its error state.
    cubit_ = CheckInPageCubit::create(eventId_, eventDetails_.value_or(EventDetails{}), clock_);
    connect(cubit_.get(), &CubitBase::stateChanged, this, &CheckInPage::redraw);
    cubit_->start();
    redraw();
}

void CheckInPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->applyMetrics(window()->size());
}

QWidget* CheckInPage::errorView(const QString& message) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("checkInErrorView"));
    paintBlack(view);
    auto* layout = new QVBoxLayout(view);
    auto* text = styledLabel(message, roboto(16), AppColors::lightGrey, QStringLiteral("checkInErrorMessage"), view);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text, 0, Qt::AlignCenter);
    return view;
}

void CheckInPage::redraw() {
    std::visit(overloaded{
                   [&](const CheckInPageInitialState&) { scaffold_->showLoading(); },
                   [&](const CheckInPageErrorState& s) { scaffold_->showContent(errorView(s.message)); },
                   [&](const CheckInPageLoadedState& s) {
                       if (!content_) {
                           content_ = new CheckInContent;
                           content_->applyMetrics(window()->size());
                       }
                       content_->showState(s);
                       scaffold_->showContent(content_);
                   },
               },
               cubit_->state());
}

// ---- Window ----

namespace {

QWidget* checkInTopBar(QWidget* window) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("checkInTopBar"));
    paintBlack(bar);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);

    QPointer<QWidget> closing = window;
    QToolButton* close = closeButton(CloseCross::glyph, 24, 40, QStringLiteral("closeButton"), [closing] {
        if (closing)
            closing->close();
    });
    row->addWidget(close);
    row->addStretch(1);
    return bar;
}

std::optional<EventDetails> readEventDetails(const QJsonValue& value) {
    if (!value.isObject()) {
        qWarning().noquote() << "The check-in window got no event record";
        return std::nullopt;
    }
    try {
        return EventDetails::fromJson(value.toObject());
    } catch (const std::exception& error) {
        qWarning().noquote() << "The check-in window's event record could not be read:" << errorText(error);
        return std::nullopt;
    }
}

} // namespace

CheckInSubWindow::CheckInSubWindow(qint64 windowNumber, const QJsonObject& arguments, std::shared_ptr<Clock> clock,
                                   QWidget* parent)
    : QWidget(parent), windowNumber_(windowNumber) {
    setObjectName(QStringLiteral("checkInWindow"));
    setWindowTitle(QStringLiteral("Check-In QR Code"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setFont(roboto(14));
    paintBlack(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(checkInTopBar(this));
    page_ = new CheckInPage(arguments.value(QStringLiteral("eventId")).toString(),
                            arguments.value(QStringLiteral("authToken")).toString(),
                            arguments.value(QStringLiteral("userId")).toString(),
                            readEventDetails(arguments.value(QStringLiteral("eventDetails"))), std::move(clock), this);
    column->addWidget(page_, 1);
}
