// Every operation of the backend called in process, as the HTTPS front hands
// a form over, on a throwaway seeded database (see backend.h).
//
// Input, one item a line:
//   <operation>                      first line; another name picks an operation by its hash
//   <name>=<value>                   a text field, in order
//   file:<field>:<file name>=<bytes> an uploaded file
// Values may hold \n, \r, \t, \\ and \xHH. "fuzz-token" with user_id 1 is a
// valid sign-in.

#include "backend.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace {

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += 'x';
            }
            break;
        default:
            out += next;
        }
    }
    return out;
}

const std::string& operationNamed(const std::string& name) {
    const auto& all = fuzz::operations();
    for (const auto& operation : all)
        if (operation == name)
            return operation;
    return all[std::hash<std::string>{}(name) % all.size()];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Backend::instance(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\n');
    const std::string& operation = operationNamed(std::string(input.substr(0, end)));

    topout::server::ApiRequest request;
    request.publicBase = "https://127.0.0.1:8443";
    while (end != std::string_view::npos && request.fields.size() + request.files.size() < 200) {
        const size_t start = end + 1;
        end = input.find('\n', start);
        const std::string_view line = input.substr(start, end == std::string_view::npos ? end : end - start);
        const size_t equals = line.find('=');
        const std::string_view name = line.substr(0, equals);
        const std::string value = equals == std::string_view::npos ? std::string() : unescape(line.substr(equals + 1));
        if (name.substr(0, 5) == "file:") {
            const size_t colon = name.find(':', 5);
            request.files.push_back({unescape(name.substr(5, colon == std::string_view::npos ? colon : colon - 5)),
                                     colon == std::string_view::npos ? "" : unescape(name.substr(colon + 1)),
                                     "application/octet-stream", value});
        } else {
            request.fields.emplace_back(unescape(name), value);
        }
    }

    fuzz::Backend& backend = fuzz::Backend::instance(false);
    const topout::server::ApiReply reply = backend.api().handle(operation, request);
    backend.called();
    if (std::getenv("TOPOUT_FUZZ_SHOW"))
        std::fprintf(stderr, "%s %d %.300s\n", operation.c_str(), reply.status, reply.body.c_str());

    // Every answer is a JSON object, with a status the client maps.
    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        std::fprintf(stderr, "fuzz finding: %s answered %d with a body that is not a JSON object: %s\n",
                     operation.c_str(), reply.status, reply.body.c_str());
        std::abort();
    }
    switch (reply.status) {
    case 200:
    case 400:
    case 401:
    case 403:
    case 404:
    case 429:
        break;
    default:
        std::fprintf(stderr, "fuzz finding: %s answered %d: %s\n", operation.c_str(), reply.status, reply.body.c_str());
        std::abort();
    }
    return 0;
}
