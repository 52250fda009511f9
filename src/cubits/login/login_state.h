#pragma once

#include "cubits/text_controller.h"

#include <memory>
#include <variant>

// The inputs are compared as objects: the same two inputs and the same flag
// make an equal state, whatever their texts.
struct LoginInitialState {
    std::shared_ptr<TextController> emailController;
    std::shared_ptr<TextController> passwordController;
    bool isPasswordHidden = true;
    bool operator==(const LoginInitialState&) const = default;
};

struct LoginErrorState {
    std::shared_ptr<TextController> emailController;
    std::shared_ptr<TextController> passwordController;
    bool isPasswordHidden = true;
    QString errorMessage;
    bool operator==(const LoginErrorState&) const = default;
};

using LoginState = std::variant<LoginInitialState, LoginErrorState>;
