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
    // Whatever came in, anything answered is an HTTP response.
    if (!output.empty() && output.rfind("HTTP/1.1 ", 0) != 0) {
        std::fprintf(stderr, "fuzz finding: answer is not an HTTP response: %.200s\n", output.c_str());
        std::abort();
    }
    // A server error means a handler failed in a way it did not foresee.
    if (output.find("HTTP/1.1 500") != std::string::npos) {
        std::fprintf(stderr, "fuzz finding: server error: %.400s\n", output.c_str());
        std::abort();
    }
    return 0;
}
