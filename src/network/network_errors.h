#pragma once

// AppError and FormatError belong to the records, which raise them when a
// reply does not read; every other failure is raised here, above them.
#include "BO/format_error.h"

#include <QString>

#include <exception>

// A reply the backend answered with a status other than 200, and that
// status (0 when not known).
class BackendError : public AppError {
public:
    explicit BackendError(QString message, int statusCode = 0)
        : AppError(std::move(message)), statusCode_(statusCode) {}
    QString toString() const override { return QStringLiteral("Exception: ") + message(); }
    int statusCode() const { return statusCode_; }

private:
    int statusCode_;
};

// Whether `error` says that the backend has no such operation: a 404 for
// it, as a backend that predates the operation answers.
bool isMissingOperation(const std::exception& error);

// Trouble below HTTP: no connection, name resolution, TLS, reset. The text is
// the HTTP client's own.
class TransportError : public AppError {
public:
    using AppError::AppError;
};

// The reply body did not complete in time.
class TimeoutError : public AppError {
public:
    using AppError::AppError;
};

class NotImplementedError : public AppError {
public:
    using AppError::AppError;
    QString toString() const override { return QStringLiteral("UnimplementedError: ") + message(); }
};

// An operation asked in a state that does not allow it.
class WrongStateError : public AppError {
public:
    using AppError::AppError;
    QString toString() const override { return QStringLiteral("WrongStateError: ") + message(); }
};

// The text form of any failure caught as std::exception.
QString errorText(const std::exception& error);

// Whether `error` says the backend could not be reached or could not
// answer: no connection, a name that does not resolve, TLS refused, no
// reply in time, or a 5xx status. A reply the backend did give (a refused
// token, a bad request, a reply of the wrong shape) is not.
bool isBackendUnreachable(const std::exception& error);

// Whether `error` is the backend refusing the signed-in user's token: a 401
// or 403 reply.
bool isTokenRefused(const std::exception& error);
