#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Failures travel as exceptions through the coroutines; screens show their
// text form (`toString`), and state holders decide what a failure means.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : message_(std::move(message)), what_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    virtual QString toString() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

// A reply that is not a JSON object, or a record that cannot be read from it.
class FormatError : public AppError {
public:
    using AppError::AppError;
    QString toString() const override { return QStringLiteral("FormatException: ") + message(); }
};
