#include "date_time_pickers.h"

#include "app_locale.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace date_time_pickers {

// A picker's box: the content, then "Cancel" and "OK" at the bottom right.
OverlayDialog* pickerDialog(QWidget* context, QWidget* content, const QString& name, const QString& objectName,
                            QSize size) {
    auto* box = new DialogBox(size.width(), size.height());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    content->setParent(box);
    layout->addWidget(content, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(objectName);
    dialog->setAccessibleName(name);
    auto* cancel = new IconTextButton(
        QStringLiteral("Cancel"), 80, 36, AppColors::grey, std::nullopt, [dialog] { dialog->reject(); }, box);
    cancel->setObjectName(QStringLiteral("pickerCancelButton"));
    auto* ok = new IconTextButton(
        QStringLiteral("OK"), 80, 36, AppColors::accent, std::nullopt, [dialog] { dialog->accept(); }, box);
    ok->setObjectName(QStringLiteral("pickerOkButton"));
    row->addWidget(cancel);
    row->addSpacing(10);
    row->addWidget(ok);
    layout->addLayout(row);
    return dialog;
}

} // namespace date_time_pickers

QCoro::Task<std::optional<QDate>> showDatePickerFunction(QWidget* context, QDate initial) {
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setAccessibleName(QStringLiteral("Select date"));
    calendar->setLocale(globalLocale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setMinimumDate(QDate(1940, 1, 1));
    calendar->setMaximumDate(QDate(2101, 1, 1));
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                       " QCalendarWidget QToolButton { color: black; background: transparent; font-weight: bold; }"
                       " QCalendarWidget QAbstractItemView { background: black; color: white;"
                       " selection-background-color: %1; selection-color: white; }"
                       " QCalendarWidget QAbstractItemView:disabled { color: %2; }")
            .arg(AppColors::accent.name(), AppColors::grey.name()));
    // The weekday row: gold on the dark band colour. Left alone, the row
    // takes the palette's near-white alternate base under the gold.
    QTextCharFormat header;
    header.setForeground(AppColors::accent);
    header.setBackground(AppColors::darkBlueGrey);
    calendar->setHeaderTextFormat(header);
    OverlayDialog* dialog = date_time_pickers::pickerDialog(context, calendar, QStringLiteral("Select date"),
                                                            QStringLiteral("datePicker"), QSize(360, 340));
    QPointer<QCalendarWidget> picked = calendar;
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    std::optional<QDate> date;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&date, picked] {
        if (picked)
            date = picked->selectedDate();
    });
    const int result = co_await showOverlayDialog(dialog);
    co_return result == QDialog::Accepted ? date : std::nullopt;
}

QCoro::Task<std::optional<QTime>> showTimePickerFunction(QWidget* context, QString title, QTime initial) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        styledLabel(title, roboto(14, QFont::Bold), AppColors::lightGrey, QStringLiteral("timePickerTitle"), content));
    const QTime start = initial.isValid() ? initial : QTime::currentTime();
    auto* edit = new QTimeEdit(QTime(start.hour(), start.minute()), content);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setAccessibleName(title);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setLocale(globalLocale());
    edit->setFont(roboto(24));
    edit->setFixedHeight(48);
    edit->setStyleSheet(QStringLiteral("QTimeEdit { color: white; background: black; border: 1px solid %1;"
                                       " border-radius: 5px; padding: 0 8px; selection-background-color: %2; }")
                            .arg(AppColors::grey.name(), AppColors::accent.name()));
    layout->addWidget(edit);
    layout->addStretch(1);
    OverlayDialog* dialog =
        date_time_pickers::pickerDialog(context, content, title, QStringLiteral("timePicker"), QSize(300, 190));
    QPointer<QTimeEdit> picked = edit;
    std::optional<QTime> time;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&time, picked] {
        if (picked)
            time = picked->time();
    });
    // Enter takes the typed time, as "OK" does: the field reads its text
    // first and leaves the key to the dialog.
    onEnterKey(dialog, [dialog] { dialog->accept(); });
    dialog->setInitialFocus(edit);
    const int result = co_await showOverlayDialog(dialog);
    co_return result == QDialog::Accepted ? time : std::nullopt;
}
