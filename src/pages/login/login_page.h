#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class LoginCubit;
class LoginTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The content of the login screen, redrawn from the LoginCubit's state.
class LoginWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginWidget(std::shared_ptr<LoginCubit> cubit, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void submit();
    void applySizes();
    void fitError();

    std::shared_ptr<LoginCubit> cubit_;
    QLabel* logo_ = nullptr;
    LoginTextField* email_ = nullptr;
    LoginTextField* password_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* login_ = nullptr;
    QWidget* errorGap_ = nullptr;
    QWidget* fieldGap_ = nullptr;
    QWidget* buttonGap_ = nullptr;
};

// The root shown while nobody is signed in.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(std::shared_ptr<LoginCubit> cubit, QWidget* parent = nullptr);
    LoginCubit& cubit() const { return *cubit_; }

private:
    std::shared_ptr<LoginCubit> cubit_;
};
