#include "password_field.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "app_icons.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kInputHeight = 32;
constexpr int kEyeSize = 20;
constexpr int kEyeRightSpace = 8;

// The bullet is set here because the style's own password character differs
// between platforms.
QString inputStyle() {
    const QString grey = AppColors::grey.name();
    // The right padding is 10 + 20 + 8 = 38, which keeps long text from running beneath the eye.
    return QStringLiteral("QLineEdit { background: black; color: %1; border: 1px solid %1; border-radius: 5px;"
                          " padding: 1px %2px 1px 10px; lineedit-password-character: 8226;"
                          " selection-background-color: %1; selection-color: white; }"
                          " QLineEdit:focus { border-radius: 10px; }")
        .arg(grey)
        .arg(10 + kEyeSize + kEyeRightSpace);
}

} // namespace

PasswordField::PasswordField(const QString& label, QLineEdit* input, QWidget* parent) : QWidget(parent), input_(input) {
    setFixedSize(kWidth, kHeight);

    label_ = new QLabel(label, this);
    label_->setObjectName(QStringLiteral("passwordLabel"));
    label_->setFont(roboto(14));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label_);
    column->addSpacing(7);

    if (!input_)
        input_ = new QLineEdit;
    input_->setFont(roboto(14));
    input_->setFixedHeight(kInputHeight);
    input_->setAccessibleName(label);
    input_->setStyleSheet(inputStyle());
    column->addWidget(input_);

    eye_ = new QToolButton(input_);
    eye_->setObjectName(QStringLiteral("eyeButton"));
    eye_->setFocusPolicy(Qt::NoFocus);
    eye_->setCursor(Qt::PointingHandCursor);
    eye_->setAutoRaise(true);
    eye_->setIconSize(QSize(kEyeSize, kEyeSize));
    eye_->setFixedSize(kEyeSize + 4, kEyeSize + 4);
    eye_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    connect(eye_, &QToolButton::clicked, this, &PasswordField::toggleTextHidden);
    input_->installEventFilter(this);

    setTextHidden(true);
    placeEye();
}

void PasswordField::setTextHidden(bool hidden) {
    // Compared before the state is overwritten. The look is applied even without a change, which
    // the constructor relies on, but the signal is sent only on a real change, so a listener that
    // sets the same value again causes no loop.
    const bool changed = hidden != textHidden_;
    textHidden_ = hidden;
    if (input_)
        input_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    updateEye();
    if (changed)
        emit textHiddenChanged(hidden);
}

void PasswordField::updateEye() {
    // The icon shows the present state, while the tooltip and accessible name tell what a press
    // will do.
    eye_->setIcon(appIcon(textHidden_ ? AppIcon::EyeOff : AppIcon::Eye, AppColors::grey, kEyeSize));
    eye_->setToolTip(textHidden_ ? tr("Show password") : tr("Hide password"));
    eye_->setAccessibleName(eye_->toolTip());
}

void PasswordField::placeEye() {
    if (!input_)
        return;
    // The button is 4 larger than its icon, so 2 are added to leave 8 beside the icon itself. In
    // an input of 260 x 32 the button of 24 sits at (230, 4), and its icon ends at 252.
    eye_->move(input_->width() - kEyeRightSpace - eye_->width() + 2, (input_->height() - eye_->height()) / 2);
}

bool PasswordField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_ && event->type() == QEvent::Resize)
        placeEye();
    return QWidget::eventFilter(watched, event);
}
