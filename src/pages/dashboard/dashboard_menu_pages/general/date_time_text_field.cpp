#include "date_time_text_field.h"

#include "BO/dates.h"
#include "cubits/text_controller.h"
#include "general_form_parts.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/date_time_pickers.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

DateTimeTextField::DateTimeTextField(std::shared_ptr<TextController> holder, QString timeTitle, QString accessibleName,
                                     QString objectName, QWidget* parent)
    : QWidget(parent), holder_(std::move(holder)), timeTitle_(std::move(timeTitle)) {
    setObjectName(objectName + QStringLiteral("Field"));
    input_ = general_form::lineInput(accessibleName, objectName, this);
    input_->setReadOnly(true);
    input_->setCursor(Qt::PointingHandCursor);
    // The holder keeps the form sent to the backend; the field shows the
    // day and time as the user reads dates everywhere else.
    input_->setText(shownDate(holder_->text()));
    connect(holder_.get(), &TextController::textChanged, input_,
            [input = input_](const QString& text) { input->setText(shownDate(text)); });
    auto* calendar =
        input_->addAction(appIcon(AppIcon::Calendar, AppColors::lightGrey, 20), QLineEdit::TrailingPosition);
    calendar->setText(QStringLiteral("Pick ") + accessibleName.toLower());
    connect(calendar, &QAction::triggered, this, [this] { pick(); });
    input_->installEventFilter(this);
    general_form::column(this)->addWidget(input_);
}

bool DateTimeTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                pick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> DateTimeTextField::pick() {
    if (picking_)
        co_return;
    GeneralPage* page = GeneralPage::of(this);
    if (!page)
        co_return;
    // Copies: the page may close while a picker is open.
    const DatePicker datePicker = page->datePicker();
    const TimePicker timePicker = page->timePicker();
    std::shared_ptr<TextController> holder = holder_;
    const QString title = timeTitle_;
    // The field's own day and time, as the pickers' first choice.
    const QDateTime current = readDate(holder->text());
    const QDate initialDate = current.isValid() ? current.date() : QDate::currentDate();
    const QTime initialTime = current.isValid() ? current.time() : QTime::currentTime();
    QPointer<DateTimeTextField> self = this;
    picking_ = true;
    const std::optional<QDate> date = co_await datePicker(this, initialDate);
    if (!self)
        co_return;
    if (!date) {
        picking_ = false;
        co_return;
    }
    const std::optional<QTime> time = co_await timePicker(this, title, initialTime);
    if (self)
        picking_ = false;
    if (!time)
        co_return;
    holder->setText(QDateTime(*date, QTime(time->hour(), time->minute())).toString(QString::fromLatin1(dateFormat)));
}

StartTimeTextField::StartTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent)
    : DateTimeTextField(std::move(holder), QStringLiteral("Select Start Time"), QStringLiteral("Starts"),
                        QStringLiteral("startInput"), parent) {}

EndTimeTextField::EndTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent)
    : DateTimeTextField(std::move(holder), QStringLiteral("Select End Time"), QStringLiteral("Ends"),
                        QStringLiteral("endInput"), parent) {}
