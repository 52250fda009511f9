#include "results_visibility_control.h"

#include "BO/dates.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "overview_parts.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/popup_drop_down.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/dashboard_page.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The setting's entries, in the order of ResultsVisibilityControl::Entry.
const QString visibilityValues[] = {QStringLiteral("shown"), QStringLiteral("hidden_until"), QStringLiteral("hidden")};

int storedEntry(const EventDetails& details) {
    for (int i = 0; i < 3; ++i)
        if (details.resultsVisibility == visibilityValues[i])
            return i;
    return ResultsVisibilityControl::shownEntry;
}

const EventDetails* storedDetails(const std::shared_ptr<DashboardPageCubit>& cubit) {
    const auto* loaded = cubit->as<DashboardPageLoadedState>();
    return loaded ? &loaded->eventDetails : nullptr;
}

} // namespace

ResultsVisibilityControl::ResultsVisibilityControl(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("resultsVisibility"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The caption names the drop-down for assistive technology too.
    auto* caption = styledLabel(QStringLiteral("Results:"), roboto(14, QFont::DemiBold), AppColors::lightGrey,
                                QStringLiteral("resultsVisibilityCaption"), this);
    row->addWidget(caption);
    dropDown_ =
        new PopupDropDown({AppColors::lightGrey, Qt::white, 1.5, AppColors::panel, AppColors::lightGrey, 10}, this);
    caption->setBuddy(dropDown_);
    dropDown_->setObjectName(QStringLiteral("resultsVisibilityDropDown"));
    dropDown_->setAccessibleName(QStringLiteral("Results"));
    dropDown_->setFixedSize(kDropDownWidth, overview::kButtonHeight);
    dropDown_->setFont(roboto(14, QFont::DemiBold));
    dropDown_->addItems({QStringLiteral("shown"), QStringLiteral("hidden until"), QStringLiteral("hidden")});
    connect(dropDown_, &QComboBox::activated, this, [this](int index) { choose(index); });
    row->addWidget(dropDown_);

    time_ = new IconTextButton(
        QString(), kTimeWidth, overview::kButtonHeight, AppColors::grey, AppIcon::Edit, [this] { pickTime(); }, this);
    time_->setObjectName(QStringLiteral("resultsHiddenUntilButton"));
    row->addWidget(time_);
    row->addStretch(1);
    showStored();
}

void ResultsVisibilityControl::showStored() {
    const EventDetails* details = storedDetails(cubit_);
    if (!details)
        return;
    dropDown_->setCurrentIndex(storedEntry(*details));
    const bool until = storedEntry(*details) == hiddenUntilEntry;
    time_->setVisible(until);
    if (!until)
        return;
    const QDateTime at = details->resultsHiddenUntil;
    const bool today = at.isValid() && at.date() == QDate::currentDate();
    const QString text = !at.isValid() ? QStringLiteral("--:--")
                         : today       ? at.toString(QStringLiteral("HH:mm"))
                                       : at.toString(QString::fromLatin1(roDateFormat));
    time_->setFixedWidth(today || !at.isValid() ? kTimeWidth : kLongTimeWidth);
    time_->setText(text);
    // Its visible time, and what pressing it does.
    time_->setAccessibleName(QStringLiteral("Hidden until ") + text + QStringLiteral(", change the time"));
}

QCoro::Task<> ResultsVisibilityControl::choose(int index) {
    QPointer<ResultsVisibilityControl> self = this;
    const EventDetails* details = storedDetails(cubit_);
    if (busy_ || !details || index < 0 || index > hiddenEntry) {
        showStored();
        co_return;
    }
    if (index == storedEntry(*details))
        co_return;
    if (index == hiddenUntilEntry) {
        co_await pickTime();
        co_return;
    }
    busy_ = true;
    const auto cubit = cubit_;
    const QString visibility = visibilityValues[index];
    const ChangeResult result = co_await cubit->setResultsVisibility(visibility);
    if (!self)
        co_return;
    co_await finish(result);
}

QCoro::Task<> ResultsVisibilityControl::pickTime() {
    QPointer<ResultsVisibilityControl> self = this;
    const DashboardContent* page = DashboardContent::of(this);
    const EventDetails* details = storedDetails(cubit_);
    if (busy_ || !page || !details) {
        showStored();
        co_return;
    }
    busy_ = true;
    // Copies: the page may close while the picker is open.
    const TimePicker picker = page->timePicker();
    const auto cubit = cubit_;
    // The stored time, else the next whole hour.
    const QTime now = QTime::currentTime();
    const QTime initial =
        details->resultsHiddenUntil.isValid() ? details->resultsHiddenUntil.time() : QTime((now.hour() + 1) % 24, 0);
    const QString title = QStringLiteral("Results hidden until");
    const std::optional<QTime> chosen = co_await picker(this, title, initial);
    if (!self)
        co_return;
    if (!chosen) {
        busy_ = false;
        showStored();
        co_return;
    }
    const QTime time = *chosen;
    const ChangeResult result = co_await cubit->setResultsHiddenUntil(time);
    if (!self)
        co_return;
    co_await finish(result);
}

QCoro::Task<> ResultsVisibilityControl::finish(ChangeResult result) {
    QPointer<ResultsVisibilityControl> self = this;
    busy_ = false;
    if (result.done())
        co_return; // the overview is drawn anew from the saved value
    // Never a value the backend did not take: the stored one, then why.
    showStored();
    co_await reportSaveOutcome(this, result);
    if (self)
        dropDown_->setFocus(Qt::OtherFocusReason);
}
