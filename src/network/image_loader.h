#pragma once

#include "network/network_errors.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

// Pictures from the backend (event badges, milestone pictures): the bytes of
// an image at an https URL, fetched on the event loop without blocking it.

// "https://<backend host>/app/uploads/<folder>/<name>". The name comes from
// the backend and is encoded as one path segment: a "/" or ".." in it cannot
// reach another path. An empty name, "." or ".." gives an invalid URL, which
// fetch() refuses.
QUrl uploadsUrl(const QString& folder, const QString& name);

// A picture that could not be fetched: a scheme other than https, a transport
// or TLS failure, a status other than 200, or an oversized body.
class ImageLoadError : public AppError {
public:
    using AppError::AppError;
};

class ImageLoader {
public:
    // Bodies larger than this are dropped.
    static constexpr qint64 maxImageBytes = 16 * 1024 * 1024;
    // The whole transfer must end within this time.
    static constexpr int transferTimeoutMs = 30'000;

    // True for the URLs that may be fetched: https with a host.
    static bool isAllowed(const QUrl& url);

    // The body of a 200 reply to a GET of `url`. Throws ImageLoadError;
    // a URL that is not allowed fails before any request is made. TLS is
    // verified with the application's default configuration.
    static QCoro::Task<QByteArray> fetch(QUrl url);
};
