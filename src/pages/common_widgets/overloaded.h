#pragma once

// Builds one visitor from several lambdas, for std::visit over a state
// variant: a state without a lambda of its own does not compile.
template <class... Ts> struct overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> overloaded(Ts...) -> overloaded<Ts...>;
