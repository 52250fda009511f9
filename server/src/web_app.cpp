#include "web_app.h"

#include "crypto.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace topout::server {

namespace {

namespace fs = std::filesystem;

std::string contentTypeOf(const fs::path& path) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".webmanifest", "application/manifest+json; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const auto it = types.find(path.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool compressible(const std::string& contentType) {
    return contentType.rfind("text/", 0) == 0 || contentType.find("json") != std::string::npos ||
           contentType.rfind("image/svg", 0) == 0;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

WebApp::File makeFile(std::string content, std::string contentType) {
    WebApp::File f;
    f.content = std::move(content);
    f.contentType = std::move(contentType);
    if (compressible(f.contentType)) {
        std::string packed = gzip(f.content);
        if (packed.size() < f.content.size())
            f.gzipped = std::move(packed);
    }
    f.etag = "\"" + crypto::sha256Hex(f.content).substr(0, 20) + "\"";
    return f;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string gzip(const std::string& data) {
    z_stream zs{};
    // 15 + 16: a gzip wrapper rather than zlib's.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start");
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: cannot finish");
    return out;
}

WebApp::WebApp(const fs::path& dir) {
    if (!fs::is_regular_file(dir / "index.html"))
        throw std::runtime_error("no web app in " + dir.string() + " (index.html is missing)");
    // In path order, so that the version is the same wherever the files are read.
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file())
            continue;
        const std::string rel = fs::relative(entry.path(), dir).generic_string();
        if (rel.empty() || rel[0] == '.' || rel.find("/.") != std::string::npos)
            continue; // editors' and tools' hidden files
        paths.push_back(rel);
    }
    std::sort(paths.begin(), paths.end());
    std::string all;
    for (const auto& rel : paths) {
        std::string content = readFile(dir / rel);
        all += rel + '\0' + crypto::sha256Hex(content) + '\0';
        files_.emplace(rel, makeFile(std::move(content), contentTypeOf(rel)));
    }
    version_ = crypto::sha256Hex(all).substr(0, 12);

    // What the service worker keeps for the next start: the shell and its
    // files, but not the QR decoder, which only scanning loads.
    nlohmann::json keep = nlohmann::json::array();
    keep.push_back("/");
    for (const auto& rel : paths) {
        const bool kept = rel != "index.html" && rel != "sw.js" && rel.find("jsQR") == std::string::npos &&
                          rel.find("LICENSE") == std::string::npos && contentTypeOf(rel).rfind("text/plain", 0) != 0;
        if (!kept)
            continue;
        keep.push_back("/static/" + version_ + "/" + rel);
    }
    auto templated = [&](const std::string& name) {
        std::string text = files_.at(name).content;
        replaceAll(text, "__VERSION__", version_);
        replaceAll(text, "__FILES__", keep.dump());
        return makeFile(std::move(text), contentTypeOf(name));
    };
    shell_ = templated("index.html");
    if (files_.count("sw.js"))
        serviceWorker_ = templated("sw.js");
}

const WebApp::File* WebApp::file(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

std::optional<fs::path> WebApp::defaultDirectory(const fs::path& program) {
    std::error_code ec;
    const fs::path installed = program.parent_path() / ".." / "share" / "topout" / "web";
    if (fs::is_regular_file(installed / "index.html", ec))
        return fs::weakly_canonical(installed, ec);
#ifdef TOPOUT_WEB_SOURCE_DIR
    const fs::path source = TOPOUT_WEB_SOURCE_DIR;
    if (fs::is_regular_file(source / "index.html", ec))
        return source;
#endif
    return std::nullopt;
}

} // namespace topout::server
