#pragma once

#include "cubits/cubit.h"
#include "cubits/login/login_state.h"

#include <QCoroTask>

class AuthenticationCubit;

// The login screen's state holder, created anew each time the screen shows.
class LoginCubit : public Cubit<LoginState> {
    Q_OBJECT
public:
    static std::shared_ptr<LoginCubit> create(std::shared_ptr<AuthenticationCubit> authCubit);

    // Signs in with the two texts exactly as typed.
    QCoro::Task<> emailSignIn(QString email, QString password);
    // Shows or hides the password text; before and after a failed sign-in alike.
    void setVisibility();

    std::shared_ptr<TextController> emailController() const;
    std::shared_ptr<TextController> passwordController() const;
    bool isPasswordHidden() const;

private:
    explicit LoginCubit(std::shared_ptr<AuthenticationCubit> authCubit);
    std::shared_ptr<AuthenticationCubit> authCubit_;
};
