#pragma once

// The climbers' web app as topout-server serves it: the files of one
// directory (web/app in the source tree), read once at start, each with its
// gzip form, under addresses that carry a hash of them all, so that a
// browser may keep them for a year and a new version is a new address.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace topout::server {

class WebApp {
public:
    struct File {
        std::string content;
        std::string gzipped; // empty when it would not be smaller
        std::string contentType;
        std::string etag;
    };

    // Reads every file below dir. Throws std::runtime_error when dir holds
    // no index.html.
    explicit WebApp(const std::filesystem::path& dir);

    const std::string& version() const { return version_; }
    // A file by its path below the directory ("src/main.js"), or nothing.
    const File* file(const std::string& path) const;
    // The page every address of the app answers with.
    const File& shell() const { return shell_; }
    const File& serviceWorker() const { return serviceWorker_; }

    // The directory the server takes by default: beside the installed
    // program (../share/topout/web), else the source tree's, else none.
    static std::optional<std::filesystem::path> defaultDirectory(const std::filesystem::path& program);

private:
    std::map<std::string, File, std::less<>> files_;
    std::string version_;
    File shell_, serviceWorker_;
};

// The gzip form of data (what "Content-Encoding: gzip" carries).
std::string gzip(const std::string& data);

} // namespace topout::server
