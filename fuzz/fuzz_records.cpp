// Every record reader of the application on fuzzed JSON.
//
// Input: the reader's name on the first line (see readers.cpp; another name
// picks a reader by its hash), then the JSON text of the reply object.

#include "readers.h"

#include "network/network_errors.h"
#include "network/network_service.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray name = newline < 0 ? input : input.left(newline);
    const QByteArray text = newline < 0 ? QByteArray() : input.mid(newline + 1);
    const fuzz::Reader& reader = fuzz::readerNamed(name);
    try {
        reader.read(decodeJsonObject(text));
    } catch (const AppError&) {
        // A refusal in the application's own terms: what the services raise.
    }
    return 0;
}
