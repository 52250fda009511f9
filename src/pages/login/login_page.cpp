#include "login_page.h"

#include "cubits/login/login_cubit.h"
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// A pill-shaped input with a label that sits inside while the field is empty
// and unfocused, and on the border otherwise; a leading icon and, for the
// password, a trailing eye button.
class LoginTextField : public QWidget {
public:
    static constexpr int kHeight = 56;

    LoginTextField(const QString& label, AppIcon leadingIcon, bool withEye, QWidget* parent)
        : QWidget(parent), label_(label), icon_(leadingIcon) {
        setFixedHeight(kHeight);
        // The cursor and selection are in the accent colour.
        input_ = new AppTextInput(AppColors::accent, this);
        input_->setAccessibleName(label);
        input_->setFrame(false);
        input_->setFont(roboto(16));
        QPalette palette = input_->palette();
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, AppColors::grey);
        QColor selection = AppColors::accent;
        selection.setAlphaF(0.3);
        palette.setColor(QPalette::Highlight, selection);
        palette.setColor(QPalette::HighlightedText, AppColors::grey);
        input_->setPalette(palette);
        // Transparent, so that the label painted beneath shows while the field is empty.
        input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; "
                                             "selection-background-color: rgba(231,180,1,77); "
                                             "lineedit-password-character: 8226; }")
                                  .arg(AppColors::grey.name()));
        input_->installEventFilter(this);
        if (withEye) {
            eye_ = new QToolButton(this);
            eye_->setObjectName(QStringLiteral("eyeButton"));
            eye_->setFocusPolicy(Qt::NoFocus);
            eye_->setAutoRaise(true);
            eye_->setCursor(Qt::PointingHandCursor);
            eye_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
            eye_->setIconSize(QSize(24, 24));
        }
        connect(input_, &QLineEdit::textChanged, this, [this] { update(); });
    }

    AppTextInput* input() const { return input_; }
    QToolButton* eye() const { return eye_; }

    void setEyeIcon(AppIcon icon) {
        if (eye_)
            eye_->setIcon(appIcon(icon, AppColors::grey, 24));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == input_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent*) override {
        const int left = 48;
        const int right = eye_ ? 48 : 20;
        input_->setGeometry(left, 18, width() - left - right, 28);
        if (eye_)
            eye_->setGeometry(width() - 44, (height() - 32) / 2 + 4, 32, 32);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool floating = input_->hasFocus() || !input_->text().isEmpty();
        const QRectF box = QRectF(rect()).adjusted(0.5, 8.5, -0.5, -0.5);
        const qreal radius = box.height() / 2;

        QFont labelFont = roboto(floating ? 12 : 16);
        const QFontMetricsF metrics(labelFont);
        const qreal labelWidth = metrics.horizontalAdvance(label_);
        const qreal labelX = 44;

        painter.fillRect(rect(), Qt::black);
        QPen pen(AppColors::accent, input_->hasFocus() ? 2.0 : 1.0);
        painter.setPen(pen);
        painter.drawRoundedRect(box, radius, radius);
        if (floating) // a gap in the border for the label
            painter.fillRect(QRectF(labelX - 4, box.top() - 2, labelWidth + 8, 4), Qt::black);

        paintAppIcon(painter, icon_, QRectF(14, box.center().y() - 12, 24, 24), AppColors::grey);

        painter.setFont(labelFont);
        painter.setPen(AppColors::grey);
        if (floating)
            painter.drawText(QPointF(labelX, box.top() + metrics.ascent() / 2 - 1), label_);
        else
            painter.drawText(QRectF(labelX + 4, box.top(), labelWidth + 4, box.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, label_);
    }

private:
    QString label_;
    AppIcon icon_;
    AppTextInput* input_ = nullptr;
    QToolButton* eye_ = nullptr;
};

namespace {
QWidget* gap(QWidget* parent) {
    auto* spacer = new QWidget(parent);
    spacer->setFixedHeight(0);
    return spacer;
}
} // namespace

LoginWidget::LoginWidget(std::shared_ptr<LoginCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("loginWidget"));
    setFocusPolicy(Qt::ClickFocus);
    paintBlack(this);

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("appLogo"));
    logo_->setAlignment(Qt::AlignCenter);

    email_ = new LoginTextField(QStringLiteral("Email Address"), AppIcon::Email, false, this);
    email_->setObjectName(QStringLiteral("emailField"));
    email_->input()->setObjectName(QStringLiteral("emailInput"));
    password_ = new LoginTextField(QStringLiteral("Password"), AppIcon::Key, true, this);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->input()->setObjectName(QStringLiteral("passwordInput"));

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("loginError"));
    error_->setFont(roboto(14));
    error_->setStyleSheet(QStringLiteral("color: red;"));
    error_->setWordWrap(true);

    login_ = new QPushButton(QStringLiteral("Login"), this);
    login_->setObjectName(QStringLiteral("loginButton"));
    login_->setCursor(Qt::PointingHandCursor);
    // Reached with Tab after the password; Enter or Space presses it.
    login_->setFocusPolicy(Qt::TabFocus);
    login_->setAutoDefault(true);
    login_->setFont(roboto(20, QFont::Bold));

    fieldGap_ = gap(this);
    errorGap_ = gap(this);
    buttonGap_ = gap(this);

    auto* form = new QVBoxLayout;
    form->setSpacing(0);
    form->addWidget(email_, 0, Qt::AlignHCenter);
    form->addWidget(fieldGap_);
    form->addWidget(password_, 0, Qt::AlignHCenter);
    form->addWidget(errorGap_);
    form->addWidget(error_, 0, Qt::AlignHCenter);
    form->addWidget(buttonGap_);
    form->addWidget(login_, 0, Qt::AlignHCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addLayout(form);
    column->addStretch(1);

    bindInput(email_->input(), cubit_->emailController());
    bindInput(password_->input(), cubit_->passwordController());

    // Enter in the e-mail field moves on; Enter in the password field signs in.
    connect(email_->input(), &QLineEdit::returnPressed, password_->input(),
            [this] { password_->input()->setFocus(Qt::OtherFocusReason); });
    connect(password_->input(), &QLineEdit::returnPressed, this, &LoginWidget::submit);
    connect(login_, &QPushButton::clicked, this, &LoginWidget::submit);
    connect(password_->eye(), &QToolButton::clicked, this, [this] { cubit_->setVisibility(); });
    connect(cubit_.get(), &CubitBase::stateChanged, this, &LoginWidget::redraw);
    redraw();
}

void LoginWidget::submit() {
    cubit_->emailSignIn(cubit_->emailController()->text(), cubit_->passwordController()->text());
}

void LoginWidget::redraw() {
    const bool hidden = cubit_->isPasswordHidden();
    password_->input()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // The eye shows what a press would do: open while hidden, crossed out while shown.
    password_->setEyeIcon(hidden ? AppIcon::Eye : AppIcon::EyeOff);
    const auto* failed = cubit_->as<LoginErrorState>();
    error_->setVisible(failed != nullptr);
    errorGap_->setVisible(failed != nullptr);
    error_->setText(failed ? failed->errorMessage : QString());
    fitError();
    password_->eye()->setAccessibleName(hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
}

void LoginWidget::fitError() {
    // A long message wraps: the label takes the height of all its lines.
    error_->setFixedHeight(error_->text().isEmpty() ? 0 : error_->heightForWidth(error_->width()));
}

void LoginWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // No field starts with the keyboard focus; the screen itself holds it.
    setFocus(Qt::OtherFocusReason);
}

void LoginWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applySizes();
}

void LoginWidget::applySizes() {
    const int fieldWidth = qRound(width() * 0.4);
    const int h = height();
    const QPixmap logo = assetPixmap(QStringLiteral("assets/icons/app_logo.png"));
    if (!logo.isNull() && fieldWidth > 0) {
        const QPixmap scaled = logo.scaledToWidth(fieldWidth, Qt::SmoothTransformation);
        logo_->setPixmap(scaled);
        logo_->setFixedSize(scaled.size());
    }
    email_->setFixedWidth(fieldWidth);
    password_->setFixedWidth(fieldWidth);
    error_->setFixedWidth(fieldWidth);
    fitError();
    fieldGap_->setFixedHeight(qRound(h * 0.02));
    errorGap_->setFixedHeight(qRound(h * 0.015));
    buttonGap_->setFixedHeight(qRound(h * 0.02));
    const int buttonHeight = qRound(h * 0.07);
    login_->setFixedSize(fieldWidth, buttonHeight);
    login_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                         "border-radius: %3px; } QPushButton:focus { border: 2px solid white; }")
                              .arg(AppColors::accent.name(), AppColors::grey.name())
                              .arg(buttonHeight / 2));
}

LoginPage::LoginPage(std::shared_ptr<LoginCubit> cubit, QWidget* parent) : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("loginPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LoginWidget(cubit_, this));
}
