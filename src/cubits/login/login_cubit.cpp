#include "cubits/login/login_cubit.h"

#include "cubits/session/authentication_cubit.h"

namespace {
// Compared whole with the session's answer; any other text is taken as the reason for failure and
// shown.
const QString loginSuccessful = QStringLiteral("Login successful");
}

LoginCubit::LoginCubit(std::shared_ptr<AuthenticationCubit> authCubit)
    : Cubit(LoginInitialState{std::make_shared<TextController>(), std::make_shared<TextController>(), true}),
      authCubit_(std::move(authCubit)) {}

std::shared_ptr<LoginCubit> LoginCubit::create(std::shared_ptr<AuthenticationCubit> authCubit) {
    return std::shared_ptr<LoginCubit>(new LoginCubit(std::move(authCubit)));
}

std::shared_ptr<TextController> LoginCubit::emailController() const {
    // One generic lambda serves both states because each has a member of this name.
    return std::visit([](const auto& s) { return s.emailController; }, state());
}

std::shared_ptr<TextController> LoginCubit::passwordController() const {
    return std::visit([](const auto& s) { return s.passwordController; }, state());
}

bool LoginCubit::isPasswordHidden() const {
    return std::visit([](const auto& s) { return s.isPasswordHidden; }, state());
}

QCoro::Task<> LoginCubit::emailSignIn(QString email, QString password) {
    // Keeps this holder alive across the wait, since the members are used again afterwards.
    auto self = sharedFromThis<LoginCubit>();
    // Both states accept a sign-in.
    QString message;
    try {
        // Sign in through the session.
        message = co_await authCubit_->emailSignInAuth(email, password);
        // The session now shows the home screen instead of this one.
        if (message == loginSuccessful)
            co_return;
    } catch (const std::exception& error) {
        // No answer: its text.
        message = errorText(error);
    }
    // Refused: the form stays with what the backend said.
    emitState(LoginErrorState{emailController(), passwordController(), isPasswordHidden(), message});
}

void LoginCubit::setVisibility() {
    std::visit(
        [this](auto s) {
            // Flips a copy of the current state, so its kind and any error message stay as they
            // were.
            s.isPasswordHidden = !s.isPasswordHidden;
            emitState(s);
        },
        state());
}
