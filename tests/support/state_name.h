#pragma once

#include <variant>

// A name for each state type a holder's variant can hold, for recorders that
// list the states a holder published:
//
//     published << stateName(cubit->state(), named<PageLoadingState>("loading"),
//                            named<PageLoadedState>("loaded"), ...);
//
// Every alternative must be named, and by its type: a state added to the
// variant, or the alternatives put in another order, cannot give a wrong name.
template <class State> struct Named { const char* name; };
template <class State> constexpr Named<State> named(const char* name) {
    return {name};
}

template <class... States, class... NamedStates>
const char* stateName(const std::variant<States...>& state, Named<NamedStates>... names) {
    static_assert(sizeof...(NamedStates) == sizeof...(States), "name every state of the variant");
    const char* found = nullptr;
    ((std::holds_alternative<NamedStates>(state) ? (void)(found = names.name) : (void)0), ...);
    return found;
}
