#include "main_app.h"

#include "cubits/homepage/home_page_cubit.h"
#include "cubits/login/login_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "global_variables.h"
#include "login.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/homepage/home_page.h"
#include "pages/session/backend_unreachable_page.h"

#include <QStackedLayout>

RouterWidget::RouterWidget(std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent)
    : QWidget(parent), authCubit_(std::move(authCubit)) {
    setObjectName(QStringLiteral("router"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    connect(authCubit_.get(), &CubitBase::stateChanged, this, &RouterWidget::redraw);
    redraw();
}

void RouterWidget::redraw() {
    // One screen per state: a state without one does not compile.
    QWidget* next = std::visit(
        overloaded{
            [&](const LoadingState&) -> QWidget* { return new LoadingWidget(this); },
            [&](const LoggedOutState&) -> QWidget* { return new LoginPage(LoginCubit::create(authCubit_), this); },
            [&](const LoggedInState&) -> QWidget* {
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

MainApp::MainApp(QWidget* parent) : MainApp(AuthenticationCubit::authCubit(), parent) {}

MainApp::MainApp(std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainApp"));
    // en_GB is the one supported locale, so it wins whatever the system says.
    const QLocale locale = resolveLocale(QLocale::system(), {globalLocale()});
    QLocale::setDefault(locale);
    setLocale(locale);

    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    router_ = new RouterWidget(std::move(authCubit), this);
    layout->addWidget(router_);
}
