// The mapping of a reply as the transport received it: the body turned to
// UTF-8 in the content type's charset, the status mapped, a 200 body decoded
// and read with a record's parser, the outcome evaluated as the services do.
//
// Input: one head line "<reader> <status> <content type>", then the body.

#include "readers.h"

#include "network/network_errors.h"
#include "network/network_service.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray head = newline < 0 ? input : input.left(newline);
    const QByteArray raw = newline < 0 ? QByteArray() : input.mid(newline + 1);
    const QList<QByteArray> words = head.split(' ');
    const fuzz::Reader& reader = fuzz::readerNamed(words.value(0));
    const int status = words.value(1).toInt();
    const QByteArray contentType = words.size() > 2 ? head.mid(words[0].size() + words[1].size() + 2) : QByteArray();

    const QByteArray body = utf8Body(raw, contentType);
    if (!body.isValidUtf8())
        fuzz::fail("reply text is not UTF-8 after decoding");
    // A body that was UTF-8 already and named no other charset passes unchanged.
    if (contentType.isEmpty() && raw.isValidUtf8() && body != raw)
        fuzz::fail("a UTF-8 reply was changed");

    const auto [mapped, message] = mapFailureStatus(status, QUrl(QStringLiteral("https://127.0.0.1:8443/x")));
    if (message.isEmpty() || mapped == Status::ok)
        fuzz::fail("failure status mapped without a message or as success", QString::number(status));
    try {
        (void)decodeJsonObject(body);
    } catch (const FormatError&) {
    }

    HttpReply reply;
    reply.statusCode = status;
    reply.body = body;
    reply.url = QUrl(QStringLiteral("https://127.0.0.1:8443/app/index.php/AdminApi/fuzz"));
    reader.reply(reply);
    return 0;
}
