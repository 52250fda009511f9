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
    general_form::column(this)->addWidget(new GeneralPageWidget(cubit_, this));
}

GeneralPage* GeneralPage::of(const QWidget* widget) {
    return enclosingWidget<GeneralPage>(widget);
}

bool GeneralPage::hasUnsavedEdits() const {
    return cubit_->hasUnsavedEdits();
}

QCoro::Task<bool> GeneralPage::mayLeave() {
    if (!hasUnsavedEdits())
        co_return true;
    QPointer<QWidget> page = this;
    const std::shared_ptr<GeneralPageCubit> cubit = cubit_;
    AlertContent question;
    question.name = QStringLiteral("unsavedEdits");
    question.title = kLeaveTitle;
    question.texts = QStringList{kLeaveText};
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
    QCoro::Task<ChangeResult> saving = SaveButton::save(page, cubit);
    const ChangeResult saved = co_await std::move(saving);
    co_return saved.done();
}

GeneralPageWidget::GeneralPageWidget(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("generalPageWidget"));
    scaffold_ = new PageScaffold(this);
    general_form::column(this)->addWidget(scaffold_);
    connect(cubit_.get(), &CubitBase::stateChanged, this, &GeneralPageWidget::redraw);
    redraw();
}

void GeneralPageWidget::redraw() {
    // A change of the scoring type, the check-in choice or the badge passes
    // through the loading view: the rebuilt form takes the focus back.
    if (form_ && scaffold_->current() == form_)
        focus_.remember(form_);
    std::visit(overloaded{
                   [&](const GeneralPageInitialState& initial) {
                       scaffold_->showLoading();
                       cubit_->fetchData(initial.eventId);
                   },
                   [&](const GeneralPageLoadingState&) { scaffold_->showLoading(); },
                   [&](const GeneralPageErrorState& error) {
                       std::weak_ptr<GeneralPageCubit> weak = cubit_;
                       scaffold_->showError(error.message, [weak, eventId = error.eventId] {
                           if (auto holder = weak.lock())
                               holder->reloadPage(eventId);
                       });
                   },
                   [&](const GeneralPageLoadedState& loaded) {
                       auto* area = new QScrollArea;
                       setUpPageScrollArea(area, QStringLiteral("generalScrollArea"), Qt::Horizontal);
                       auto* screen = new GeneralScreen(loaded, cubit_);
                       area->setWidget(screen);
                       // A bounded width: the screen never asks for more than
                       // the window leaves, so the window never grows from it.
                       screen->setMinimumWidth(kNarrowWidth);
                       followWindowSize(area, [screen](const QSize& window) {
                           screen->setMaximumWidth(window.width() < kNarrowWindow ? kNarrowWidth
                                                                                  : window.width() - kWideMargin);
                       });
                       scaffold_->showContent(area);
                       form_ = area;
                       focus_.restore(area);
                   },
               },
               cubit_->state());
}
