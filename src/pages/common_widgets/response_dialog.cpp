#include "response_dialog.h"

#include "app_colors.h"
#include "dialog_parts.h"
#include "icon_text_button.h"
#include "overlay_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The message box's content with its one-second countdown. The timer is a
// child of the content, so it goes away with the dialog.
class ResponseDialogContent : public DialogBox {
public:
    static constexpr int kWidth = 300;

    ResponseDialogContent(const QString& message, double height)
        : DialogBox(kWidth, height)
    {
        m_button = new IconTextButton(buttonText(), 100, 36, AppColors::grey, AppIcon::Check, [this] { close(); });
        m_button->setObjectName(QStringLiteral("okButton"));

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch(1);
        column->addWidget(dialogText(message, Qt::white, 16, 20, QStringLiteral("responseText")));
        column->addStretch(1);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        column->addStretch(1);

        m_timer.setInterval(1000);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void setDialog(OverlayDialog* dialog) { m_dialog = dialog; }

protected:
    void showEvent(QShowEvent* event) override
    {
        DialogBox::showEvent(event);
        if (!m_started) {
            m_started = true;
            m_timer.start();
        }
    }

private:
    QString buttonText() const { return QStringLiteral("OK (%1)").arg(m_secondsRemaining); }

    void tick()
    {
        if (!m_dialog || !m_dialog->isVisible())
            return;
        if (m_secondsRemaining > 1) {
            --m_secondsRemaining;
            m_button->setText(buttonText());
        } else {
            close();
        }
    }

    void close()
    {
        m_timer.stop();
        if (m_dialog)
            m_dialog->accept();
    }

    QPointer<OverlayDialog> m_dialog;
    IconTextButton* m_button = nullptr;
    QTimer m_timer;
    int m_secondsRemaining = 2;
    bool m_started = false;
};

} // namespace

QCoro::Task<> responseDialog(QWidget* context, QString message, double height)
{
    if (!context)
        co_return;

    auto* content = new ResponseDialogContent(message, height);
    auto* dialog = new OverlayDialog(context, content);
    dialog->setObjectName(QStringLiteral("responseDialog"));
    dialog->setAccessibleName(message);
    content->setDialog(dialog);
    co_await showOverlayDialog(dialog);
}
