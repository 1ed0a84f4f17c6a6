#include "dev/WorldFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace devserver::dev {

std::shared_ptr<const WorldFile> WorldFiles::Get(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto& kept = files_[name];
    if (kept.path.empty()) kept.path = (std::filesystem::path(dir_) / name).string();
    // a request costs one stat while the file stays as it was
    struct stat info {};
    WorldFile now;
    if (::stat(kept.path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        now.exists = true;
        now.size = static_cast<std::int64_t>(info.st_size);
        now.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    if (kept.file && kept.file->exists == now.exists && kept.file->size == now.size &&
        kept.file->modified == now.modified)
        return kept.file;
    if (now.exists) {
        std::ifstream file(kept.path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file) now.exists = false;
        now.text = text.str();
    }
    kept.file = std::make_shared<const WorldFile>(std::move(now));
    return kept.file;
}

}  // namespace devserver::dev
