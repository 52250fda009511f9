#include "network/image_loader.h"

#include "network/backend_settings.h"
#include "network/http_client.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>
#include <memory>

namespace {
// A segment that names no file: empty, "." or "..". Percent-encoding cannot
// keep the dots (URLs decode encoded unreserved characters), so such a name
// has no URL at all.
bool namesNoFile(const QString& segment) {
    return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
}
} // namespace

QUrl uploadsUrl(const QString& folder, const QString& name) {
    if (namesNoFile(folder) || namesNoFile(name))
        return {};
    // Every character outside the unreserved set is escaped, "/" included,
    // so each text stays one path segment.
    const auto segment = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // Folder "badges" and name "a/b.png" give the path /app/uploads/badges/a%2Fb.png.
    return QUrl(QStringLiteral("https://") + backendHost() + QStringLiteral("/app/uploads/") + segment(folder) + u'/' +
                    segment(name),
                QUrl::StrictMode);
}

bool ImageLoader::isAllowed(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QCoro::Task<QByteArray> ImageLoader::fetch(QUrl url) {
    if (!isAllowed(url))
        throw ImageLoadError(QStringLiteral("only https pictures are loaded, not \"%1\"")
                                 .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));

    QNetworkRequest request(url);
    // Redirects may move to another https location, never to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This timer restarts whenever bytes move; the wait further down bounds the whole transfer.
    request.setTransferTimeout(transferTimeoutMs);
    OwnedReply reply(httpClient().get(request));
    QNetworkReply* raw = reply.get();
    auto tooLarge = std::make_shared<bool>(false);
    const auto limit = [raw, tooLarge](qint64 size) {
        // Exactly 16777216 bytes pass, one more aborts. The flag is set first because abort()
        // itself emits finished, which can resume the coroutine.
        if (size > maxImageBytes && !*tooLarge) {
            *tooLarge = true;
            raw->abort();
        }
    };
    // A declared length stops the transfer early. A missing header reads as 0 and passes, leaving
    // the count of received bytes to decide.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw,
                     [raw, limit] { limit(raw->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [limit](qint64 received, qint64) { limit(received); });

    const bool finished = co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(transferTimeoutMs));
    if (!finished) {
        raw->abort();
        throw ImageLoadError(QStringLiteral("the picture did not arrive in time"));
    }
    // Checked before the error, which after abort() would only say that the operation was
    // cancelled.
    if (*tooLarge)
        throw ImageLoadError(QStringLiteral("the picture is larger than %1 bytes").arg(maxImageBytes));
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 also sets a network error; testing the status first puts the number in the message.
    if (status.isValid() && status.toInt() != 200)
        throw ImageLoadError(QStringLiteral("the picture's reply has status %1").arg(status.toInt()));
    if (raw->error() != QNetworkReply::NoError || !status.isValid())
        throw ImageLoadError(raw->errorString());
    co_return raw->readAll();
}
