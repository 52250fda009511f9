#include "save_button.h"

#include "BO/dates.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "general_form_parts.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/dashboard/dashboard_main.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace general_form {

// The progress view of a save: nothing but a tap of the page's own closes it.
class SavingProgress : public OverlayDialog {
public:
    SavingProgress(QWidget* context, QWidget* box) : OverlayDialog(context, box) {
        setObjectName(QStringLiteral("savingProgress"));
        setAccessibleName(QStringLiteral("Saving"));
    }
    void finish() { QDialog::done(QDialog::Accepted); }
    void reject() override {} // Escape leaves it open

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QCoro::Task<ChangeResult> save(QPointer<QWidget> button, std::shared_ptr<GeneralPageCubit> cubit) {
    auto* box = new LoadingWidget;
    box->setFixedSize(120, 120);
    box->setAttribute(Qt::WA_NoSystemBackground);
    QPointer<SavingProgress> progress = new SavingProgress(button, box);
    progress->showOverlay();
    QElapsedTimer clock;
    clock.start();
    // The name and dates as sent, for the dashboard after a done save.
    const auto* loaded = cubit->as<GeneralPageLoadedState>();
    const std::optional<QString> name = loaded ? std::optional<QString>(loaded->nameText->text()) : std::nullopt;
    const QDateTime start = loaded ? readDate(loaded->dateStartText->text()) : QDateTime();
    const QDateTime end = loaded ? readDate(loaded->dateEndText->text()) : QDateTime();
    ChangeResult outcome;
    try {
        outcome = co_await cubit->saveEventDetails();
    } catch (const std::exception& error) {
        outcome = {ChangeOutcome::failed, QString::fromUtf8(error.what())};
    }
    const qint64 left = SaveButton::kMinimumProgressMs - clock.elapsed();
    if (left > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(left));
    if (progress) {
        progress->finish();
        progress->deleteLater();
    }
    if (!button)
        co_return outcome;
    if (outcome.done() && name) {
        if (Dashboard* dashboard = Dashboard::of(button))
            dashboard->eventSaved(*name, start, end);
    }
    // Started in a statement of its own: GCC 12 destroys a record copied
    // into a coroutine call twice when the call sits in the awaited
    // expression.
    QCoro::Task<> report = reportSaveOutcome(button, outcome);
    co_await std::move(report);
    co_return outcome;
}

} // namespace general_form

SaveButton::SaveButton(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent) : QWidget(parent) {
    general_form::column(this)->addWidget(button_ = new IconTextButton(
                                              QStringLiteral("Save"), 120, 36, AppColors::grey, AppIcon::Check,
                                              [this, weak = std::weak_ptr<GeneralPageCubit>(cubit)] {
                                                  if (auto holder = weak.lock())
                                                      save(button_, holder);
                                              },
                                              this));
    button_->setObjectName(QStringLiteral("saveButton"));
    button_->setToolTip(
        QStringLiteral("Save (%1)").arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)));

    // Ctrl+S saves from anywhere on the page, but not from under a dialog
    // or an open list, nor while a save is shown in progress.
    auto* shortcut = new QShortcut(QKeySequence::Save, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (shortcutMayAct(this))
            button_->tap();
    });
}

QCoro::Task<ChangeResult> SaveButton::save(QPointer<QWidget> context, std::shared_ptr<GeneralPageCubit> cubit) {
    return general_form::save(std::move(context), std::move(cubit));
}
