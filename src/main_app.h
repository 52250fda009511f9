#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class AuthenticationCubit;
class QStackedLayout;

// Chooses the visible root from the session state: the loading view, a new
// login screen, (signed in) the home screen, or, when the stored sign-in
// could not be checked for want of a backend, what became of the check with
// "Retry".
class RouterWidget : public QWidget {
    Q_OBJECT
public:
    explicit RouterWidget(std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent = nullptr);
    QWidget* currentRoot() const { return root_; }

private:
    void redraw();

    std::shared_ptr<AuthenticationCubit> authCubit_;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> root_;
};

// The main window's root: locale and the session for everything below it.
// Closing the window while scorecard lines are still on their way asks
// first.
class MainApp : public QWidget {
    Q_OBJECT
public:
    // Uses the process-wide session holder, creating it (and so starting the
    // stored-session check) when it does not exist yet.
    explicit MainApp(QWidget* parent = nullptr);
    MainApp(std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent = nullptr);
    RouterWidget* router() const { return router_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> closeWhenAllowed(QPointer<QWidget> window);

    RouterWidget* router_ = nullptr;
    QPointer<QWidget> watchedWindow_;
    bool windowMayClose_ = false;
};
