#pragma once

#include <QWidget>

#include <functional>

// What the main window shows when the stored sign-in could not be checked
// because the backend could not be reached: which server was asked, the
// failure's text, that the sign-in is kept, "Retry", which checks again,
// and "Sign in again", which forgets the sign-in for the login screen (the
// way out when the backend keeps failing the check).
class BackendUnreachablePage : public QWidget {
    Q_OBJECT
public:
    static QString messageFor(const QString& host);
    static inline const QString kKeptNote = QStringLiteral("You are still signed in.");

    BackendUnreachablePage(const QString& host, const QString& failure, std::function<void()> retry,
                           std::function<void()> signInAgain, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* gap_ = nullptr;
};
