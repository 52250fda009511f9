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

// The message box's content with its one-second countdown, or with a plain
// "OK" for a message that stays until it is dismissed. The timer is a child
// of the content, so it goes away with the dialog.
class ResponseDialogContent : public DialogBox {
public:
    static constexpr int kWidth = 300;

    ResponseDialogContent(const QString& message, double height, bool staysOpen)
        : DialogBox(kWidth, height), staysOpen_(staysOpen) {
        button_ = new IconTextButton(buttonText(), 100, 36, AppColors::grey, AppIcon::Check, [this] { close(); });
        button_->setObjectName(QStringLiteral("okButton"));

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch(1);
        column->addWidget(dialogText(message, Qt::white, 16, 20, QStringLiteral("responseText")));
        column->addStretch(1);
        column->addWidget(button_, 0, Qt::AlignHCenter);
        column->addStretch(1);

        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    void setDialog(OverlayDialog* dialog) { dialog_ = dialog; }

protected:
    void showEvent(QShowEvent* event) override {
        DialogBox::showEvent(event);
        // A further show event must not start the timer again, as that would lengthen the second
        // under way.
        if (!started_ && !staysOpen_) {
            started_ = true;
            timer_.start();
        }
    }

private:
    QString buttonText() const {
        return staysOpen_ ? QStringLiteral("OK") : QStringLiteral("OK (%1)").arg(secondsRemaining_);
    }

    void tick() {
        // While the dialog is hidden or gone, ticks pass without counting down.
        if (!dialog_ || !dialog_->isVisible())
            return;
        // The count starts at 2. The first tick makes it 1 and the button reads "OK (1)"; the
        // second finds it at 1 and closes, two seconds after the start.
        if (secondsRemaining_ > 1) {
            --secondsRemaining_;
            button_->setText(buttonText());
        } else {
            close();
        }
    }

    void close() {
        timer_.stop();
        if (dialog_)
            dialog_->accept();
    }

    QPointer<OverlayDialog> dialog_;
    IconTextButton* button_ = nullptr;
    QTimer timer_;
    int secondsRemaining_ = 2;
    bool started_ = false;
    bool staysOpen_ = false;
};

QCoro::Task<> showResponse(QWidget* context, QString message, double height, bool staysOpen) {
    // Without a context the task completes at once and no dialog is built.
    if (!context)
        co_return;

    auto* content = new ResponseDialogContent(message, height, staysOpen);
    auto* dialog = new OverlayDialog(context, content);
    dialog->setObjectName(QStringLiteral("responseDialog"));
    dialog->setAccessibleName(message);
    content->setDialog(dialog);
    co_await showOverlayDialog(dialog);
}

} // namespace

QCoro::Task<> responseDialog(QWidget* context, QString message, double height) {
    return showResponse(context, std::move(message), height, false);
}

QCoro::Task<> lastingResponseDialog(QWidget* context, QString message, double height) {
    return showResponse(context, std::move(message), height, true);
}

QCoro::Task<> reportSaveOutcome(QWidget* context, ChangeResult result) {
    if (result.outcome == ChangeOutcome::done)
        co_return;
    QString message = QStringLiteral("Saving failed!\n");
    if (result.outcome == ChangeOutcome::failed)
        message += result.reason;
    else if (result.reason.isEmpty())
        message += QStringLiteral("The server refused the changes.");
    else
        message += result.reason;
    co_await lastingResponseDialog(context, message, 220);
}
