#include "clock.h"

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>

namespace topout::server {

namespace {

std::atomic<int64_t> offsetSeconds{0};
std::atomic<bool> fileNamed{false};

// What the file was when last read, so that it is read again only once it
// changed.
struct FileState {
    bool exists = false;
    timespec modified{};
    off_t size = 0;
    bool operator==(const FileState& o) const {
        return exists == o.exists && (!exists || (modified.tv_sec == o.modified.tv_sec &&
                                                  modified.tv_nsec == o.modified.tv_nsec && size == o.size));
    }
};

std::mutex fileMutex;
std::string filePath;   // guarded by fileMutex
FileState seen;         // guarded by fileMutex
bool seenAtAll = false; // guarded by fileMutex

int64_t parseOffset(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin < end && text[begin] == '+')
        ++begin;
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end)
        return 0;
    // A clock moved by more than about a century is a mistake of the file.
    constexpr int64_t kMost = int64_t(100) * 366 * 24 * 3600;
    return value > kMost || value < -kMost ? 0 : value;
}

void refresh() {
    std::lock_guard lock(fileMutex);
    if (filePath.empty())
        return;
    struct stat st {};
    FileState now;
    if (::stat(filePath.c_str(), &st) == 0) {
        now.exists = true;
        now.modified = st.st_mtim;
        now.size = st.st_size;
    }
    if (seenAtAll && now == seen)
        return;
    seen = now;
    seenAtAll = true;
    int64_t value = 0;
    if (now.exists) {
        std::ifstream in(filePath);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        value = parseOffset(text);
    }
    offsetSeconds.store(value, std::memory_order_relaxed);
}

} // namespace

std::chrono::system_clock::time_point serverNow() {
    if (fileNamed.load(std::memory_order_acquire))
        refresh();
    return std::chrono::system_clock::now() + std::chrono::seconds(offsetSeconds.load(std::memory_order_relaxed));
}

void useClockOffsetFile(const std::string& path) {
    {
        std::lock_guard lock(fileMutex);
        filePath = path;
        seenAtAll = false;
    }
    fileNamed.store(!path.empty(), std::memory_order_release);
    if (path.empty())
        offsetSeconds.store(0, std::memory_order_relaxed);
    else
        refresh();
}

void setClockOffset(std::chrono::seconds offset) {
    offsetSeconds.store(offset.count(), std::memory_order_relaxed);
}

} // namespace topout::server
