#pragma once

#include <QObject>

#include <memory>

// Signal side of every state holder; templates cannot carry signals themselves.
// Holders are owned by std::shared_ptr, and each coroutine keeps its holder
// alive across its awaits with `auto self = sharedFromThis<T>();`.
class CubitBase : public QObject, public std::enable_shared_from_this<CubitBase> {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void stateChanged();

protected:
    template <class T> std::shared_ptr<T> sharedFromThis() { return std::static_pointer_cast<T>(shared_from_this()); }
};

// Holds one state value; `emitState` replaces it and signals unless it is equal
// to the current one.
template <class State> class Cubit : public CubitBase {
public:
    explicit Cubit(State initial) : state_(std::move(initial)) {}

    const State& state() const { return state_; }

    template <class S> bool is() const { return std::holds_alternative<S>(state_); }
    template <class S> const S* as() const { return std::get_if<S>(&state_); }

protected:
    void emitState(State next) {
        if (next == state_)
            return;
        state_ = std::move(next);
        emit stateChanged();
    }

private:
    State state_;
};
