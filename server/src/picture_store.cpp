#include "picture_store.h"

namespace topout::server {

std::optional<std::string> PictureStore::content(const std::string& folder, const std::string& name) {
    Stmt s(db_, "SELECT content FROM pictures WHERE folder = ? AND name = ?");
    s.with(folder, name);
    if (!s.step())
        return std::nullopt;
    return s.blob(0);
}

bool PictureStore::has(const std::string& folder, const std::string& name) {
    return db_.queryInt("SELECT 1 FROM pictures WHERE folder = ? AND name = ?", folder, name).has_value();
}

void PictureStore::addIfMissing(const std::string& folder, const std::string& name, const std::string& content) {
    Stmt s(db_, "INSERT INTO pictures (folder, name, content) VALUES (?, ?, ?) ON CONFLICT (folder, name) DO NOTHING");
    s.bind(1, folder).bind(2, name).bindBlob(3, content);
    s.run();
}

} // namespace topout::server
