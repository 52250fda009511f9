#pragma once

// Every reader of a backend reply in the application, by name, for the
// fuzz targets: the records of src/BO and the reply records of the services.

#include "network/network_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

struct Reader {
    const char* name;
    // Reads `json` as the record and checks what must hold of what it read
    // (a record written back reads as the same record). A reply the record
    // refuses raises the application's own error.
    void (*read)(const QJsonObject& json);
    // The reply as NetworkService hands it to the services: the status
    // mapped, a 200 body read with this record's parser, and the outcome
    // evaluated as BaseService does.
    void (*reply)(const HttpReply& reply);
};

const QList<Reader>& readers();

// The reader whose name is `name`; an unknown name picks one by its hash, so
// that every input reaches some reader.
const Reader& readerNamed(const QByteArray& name);

// A property that does not hold: report and stop, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "fuzz finding: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Drops Qt's debug and warning lines, which would drown libFuzzer's output.
void quietQt();

} // namespace fuzz
