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
QString inputStyle()
{
    const QString grey = AppColors::grey.name();
    return QStringLiteral("QLineEdit { background: black; color: %1; border: 1px solid %1; border-radius: 5px;"
                          " padding: 1px %2px 1px 10px; lineedit-password-character: 8226;"
                          " selection-background-color: %1; selection-color: white; }"
                          " QLineEdit:focus { border-radius: 10px; }")
        .arg(grey)
        .arg(10 + kEyeSize + kEyeRightSpace);
}

} // namespace

PasswordField::PasswordField(const QString& label, QLineEdit* input, QWidget* parent)
    : QWidget(parent), m_input(input)
{
    setFixedSize(kWidth, kHeight);

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("passwordLabel"));
    m_label->setFont(appFont(QStringLiteral("Roboto"), 14));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_label);
    column->addSpacing(7);

    if (!m_input)
        m_input = new QLineEdit;
    m_input->setFont(appFont(QStringLiteral("Roboto"), 14));
    m_input->setFixedHeight(kInputHeight);
    m_input->setAccessibleName(label);
    m_input->setStyleSheet(inputStyle());
    column->addWidget(m_input);

    m_eye = new QToolButton(m_input);
    m_eye->setObjectName(QStringLiteral("eyeButton"));
    m_eye->setFocusPolicy(Qt::NoFocus);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setAutoRaise(true);
    m_eye->setIconSize(QSize(kEyeSize, kEyeSize));
    m_eye->setFixedSize(kEyeSize + 4, kEyeSize + 4);
    m_eye->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    connect(m_eye, &QToolButton::clicked, this, &PasswordField::toggleTextHidden);
    m_input->installEventFilter(this);

    setTextHidden(true);
    placeEye();
}

void PasswordField::setTextHidden(bool hidden)
{
    const bool changed = hidden != m_textHidden;
    m_textHidden = hidden;
    if (m_input)
        m_input->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    updateEye();
    if (changed)
        emit textHiddenChanged(hidden);
}

void PasswordField::updateEye()
{
    m_eye->setIcon(appIcon(m_textHidden ? AppIcon::EyeOff : AppIcon::Eye, AppColors::grey, kEyeSize));
    m_eye->setToolTip(m_textHidden ? tr("Show password") : tr("Hide password"));
    m_eye->setAccessibleName(m_eye->toolTip());
}

void PasswordField::placeEye()
{
    if (!m_input)
        return;
    m_eye->move(m_input->width() - kEyeRightSpace - m_eye->width() + 2, (m_input->height() - m_eye->height()) / 2);
}

bool PasswordField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::Resize)
        placeEye();
    return QWidget::eventFilter(watched, event);
}
