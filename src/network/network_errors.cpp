#include "network_errors.h"

QString errorText(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->toString();
    return QString::fromUtf8(error.what());
}

bool isBackendUnreachable(const std::exception& error) {
    if (dynamic_cast<const TransportError*>(&error) || dynamic_cast<const TimeoutError*>(&error))
        return true;
    const auto* backend = dynamic_cast<const BackendError*>(&error);
    return backend && backend->statusCode() >= 500 && backend->statusCode() <= 599;
}

bool isTokenRefused(const std::exception& error) {
    const auto* backend = dynamic_cast<const BackendError*>(&error);
    return backend && (backend->statusCode() == 401 || backend->statusCode() == 403);
}

bool isMissingOperation(const std::exception& error) {
    const auto* backend = dynamic_cast<const BackendError*>(&error);
    return backend && backend->statusCode() == 404;
}
