#include "general_page.h"

#include "cubits/dashboard/general/general_page_cubit.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/general/general_form_parts.h"
#include "pages/dashboard/dashboard_menu_pages/general/general_screen.h"
#include "pages/dashboard/dashboard_menu_pages/general/save_button.h"

#include <QFileDialog>
#include <QScrollArea>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// The picture chooser

QString imageFileFilter() {
    return QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png) (*.bmp *.gif *.jpeg *.jpg *.png)");
}

QFileDialog::Options imageFileDialogOptions() {
    return QFileDialog::HideNameFilterDetails;
}

QString chooseImageFile(QWidget* context) {
    return QFileDialog::getOpenFileName(context ? context->window() : nullptr, QString(), QString(), imageFileFilter(),
                                        nullptr, imageFileDialogOptions());
}

// ---------------------------------------------------------------------------
// GeneralPage

GeneralPage::GeneralPage(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("generalPage"));
    paintBlack(this);
    // Passes on the member, since the parameter was moved from in the initialiser list.
    general_form::column(this)->addWidget(new GeneralPageWidget(cubit_, this));
}

// Looks upwards from a widget for its page. Callers must expect null, as DateTimeTextField::pick
// does.
GeneralPage* GeneralPage::of(const QWidget* widget) {
    return enclosingWidget<GeneralPage>(widget);
}

bool GeneralPage::hasUnsavedEdits() const {
    return cubit_->hasUnsavedEdits();
}

// Tells whether the page may be left. True without unsaved edits, after "Discard", or when the
// page has gone meanwhile; false after "Stay" or Escape. After "Save" it is true if the save
// succeeded, so a failed one keeps the user on the page with the edits.
QCoro::Task<bool> GeneralPage::mayLeave() {
    if (!hasUnsavedEdits())
        co_return true;
    QPointer<QWidget> page = this;
    // Taken before the question is shown: after the wait the page may be deleted, and its members
    // with it.
    const std::shared_ptr<GeneralPageCubit> cubit = cubit_;
    AlertContent question;
    question.name = QStringLiteral("unsavedEdits");
    question.title = kLeaveTitle;
    question.texts = QStringList{kLeaveText};
    // The second string of each action comes back as the answer, so these must stay equal to the
    // names compared below.
    question.actions = {AlertAction{QStringLiteral("Save"), QStringLiteral("leaveSaveButton")},
                        AlertAction{QStringLiteral("Discard"), QStringLiteral("leaveDiscardButton")},
                        AlertAction{QStringLiteral("Stay"), QStringLiteral("leaveStayButton")}};
    question.look = AlertActionLook::bordered;
    QCoro::Task<QString> asking = askAlert(this, std::move(question));
    const QString answer = co_await std::move(asking);
    if (!page) // gone meanwhile: there is nothing left to keep
        co_return true;
    if (answer == QLatin1String("leaveDiscardButton"))
        co_return true;
    if (answer != QLatin1String("leaveSaveButton")) // "Stay", Escape
        co_return false;
    // Runs the same save as the button, progress view and report included, with the page as their
    // context.
    QCoro::Task<ChangeResult> saving = SaveButton::save(page, cubit);
    const ChangeResult saved = co_await std::move(saving);
    co_return saved.done();
}

GeneralPageWidget::GeneralPageWidget(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : PageFrame(QStringLiteral("generalPageWidget"), parent), cubit_(std::move(cubit)) {
    connect(cubit_.get(), &CubitBase::stateChanged, this, &GeneralPageWidget::redraw);
    redraw();
    cubit_->fetchData();
}

void GeneralPageWidget::redraw() {
    // A change of the scoring type, the check-in choice or the badge passes
    // through the loading view: the rebuilt form takes the focus back.
    rememberFocus();
    std::visit(overloaded{
                   [&](const GeneralPageInitialState&) { showLoading(); },
                   [&](const GeneralPageLoadingState&) { showLoading(); },
                   [&](const GeneralPageErrorState& error) {
                       std::weak_ptr<GeneralPageCubit> weak = cubit_;
                       showError(error.message, [weak, eventId = error.eventId] {
                           if (auto holder = weak.lock())
                               holder->reloadPage(eventId);
                       });
                   },
                   [&](const GeneralPageLoadedState& loaded) {
                       auto* screen = new GeneralScreen(loaded, cubit_);
                       showContent(sidewaysArea(screen, QStringLiteral("generalScrollArea"), widths().narrowWidth));
                   },
               },
               cubit_->state());
}
