#include "main_app.h"

#include "app_locale.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/login/login_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/dashboard/widgets/waiting_lines.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "pages/session/backend_unreachable_page.h"

#include <QEvent>
#include <QStackedLayout>
#include <QTimer>

namespace {
// After the home screen is up, not in its way.
constexpr int kResumeOutboxDelay = 2000;
} // namespace

RouterWidget::RouterWidget(std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent)
    : QWidget(parent), authCubit_(std::move(authCubit)) {
    setObjectName(QStringLiteral("router"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    connect(authCubit_.get(), &CubitBase::stateChanged, this, &RouterWidget::redraw);
    // The signal reports later changes only, so the state already present is drawn here.
    redraw();
}

void RouterWidget::redraw() {
    // One screen per state: a state without one does not compile.
    QWidget* next = std::visit(
        overloaded{
            [&](const LoadingState&) -> QWidget* { return new LoadingWidget(this); },
            [&](const LoggedOutState&) -> QWidget* { return new LoginPage(LoginCubit::create(authCubit_), this); },
            [&](const LoggedInState&) -> QWidget* {
                // Scorecard lines kept from before (a lost connection, a
                // closed application) go once the home screen is up.
                std::weak_ptr<AuthenticationCubit> weak = authCubit_;
                QTimer::singleShot(kResumeOutboxDelay, this, [weak] {
                    if (auto auth = weak.lock(); auth && auth->is<LoggedInState>())
                        ScorecardOutbox::instance()->resume(auth);
                });
                return new HomePage(HomePageCubit::create(authCubit_, SecureStorageService::instance()), this);
            },
            [&](const BackendUnreachableState& unreachable) -> QWidget* {
                std::weak_ptr<AuthenticationCubit> weak = authCubit_;
                return new BackendUnreachablePage(
                    unreachable.host, unreachable.failure,
                    [weak] {
                        if (auto auth = weak.lock())
                            auth->retry();
                    },
                    [weak] {
                        if (auto auth = weak.lock())
                            auth->signInAgain();
                    },
                    this);
            },
        },
        authCubit_->state());
    QWidget* previous = root_;
    root_ = next;
    stack_->addWidget(next);
    stack_->setCurrentWidget(next);
    if (previous) {
        stack_->removeWidget(previous);
        previous->deleteLater();
    }
}

void MainApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
}

bool MainApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Close && !windowMayClose_ &&
        !ScorecardOutbox::instance()->lines().isEmpty()) {
        event->ignore();
        closeWhenAllowed(watchedWindow_);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> MainApp::closeWhenAllowed(QPointer<QWidget> window) {
    QPointer<MainApp> self = this;
    const QPointer<QWidget> context = this;
    const QList<WaitingCardLine> waiting = ScorecardOutbox::instance()->lines();
    const bool mayClose = co_await mayCloseWithWaitingLines(context, waiting);
    if (!mayClose || !self || !window)
        co_return;
    windowMayClose_ = true;
    window->close();
    if (self)
        windowMayClose_ = false;
}

MainApp::MainApp(QWidget* parent) : MainApp(AuthenticationCubit::authCubit(), parent) {}

MainApp::MainApp(std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainApp"));
    // en_GB is the one supported locale, so it wins whatever the system says.
    const QLocale locale = resolveLocale(QLocale::system(), {globalLocale()});
    // Both locale calls come before the router, because its constructor already builds a page.
    QLocale::setDefault(locale);
    setLocale(locale);

    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    router_ = new RouterWidget(std::move(authCubit), this);
    layout->addWidget(router_);
}
