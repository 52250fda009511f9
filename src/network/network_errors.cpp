#include "network_errors.h"

QString errorText(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->toString();
    return QString::fromUtf8(error.what());
}
