// Raw HTTP bytes through the server's HTTPS front in process (its routes,
// limits and form parsing, without TLS), on a throwaway seeded database (see
// backend.h). The input is what a client writes on one connection: one
// request or several kept alive. "fuzz-token" with user_id 1 is a valid
// sign-in.

#include "backend.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
[[noreturn]] void finding(const char* what, const std::string& text) {
    std::fprintf(stderr, "fuzz finding: %s: %s\n", what, text.c_str());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Backend::instance(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::Backend& backend = fuzz::Backend::instance(true);
    const std::string output = backend.http().answerInProcess(input);
    backend.called();
    if (std::getenv("TOPOUT_FUZZ_SHOW"))
        std::fprintf(stderr, "%.600s\n", output.c_str());

    // Whatever came in, the answer is a series of whole HTTP responses, none
    // of them a server error (a handler failing in a way it did not foresee).
    const bool headRequests = input.find("HEAD") != std::string::npos;
    size_t at = 0;
    while (at < output.size()) {
        const size_t headEnd = output.find("\r\n\r\n", at);
        if (output.compare(at, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos)
            finding("answer is not an HTTP response", output.substr(at, 200));
        const std::string head = output.substr(at, headEnd - at);
        if (head.compare(9, 3, "500") == 0)
            finding("server error", output.substr(at, 400));
        size_t length = 0;
        const size_t field = head.find("\r\nContent-Length: ");
        if (field != std::string::npos)
            length = std::stoul(head.substr(field + 18));
        // The answer to a HEAD request names the length of a body it leaves out.
        if (headRequests && output.compare(headEnd + 4, 9, "HTTP/1.1 ") == 0)
            length = 0;
        at = headEnd + 4 + length;
    }
    return 0;
}
