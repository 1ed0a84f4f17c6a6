#include "dev/WorldFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace devserver::dev {

std::shared_ptr<const WorldFile> WorldFiles::Get(const std::string& name) const {
    std::string path = (std::filesystem::path(dir_) / name).string();
    struct stat info {};
    auto fresh = std::make_shared<WorldFile>();
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        fresh->exists = true;
        fresh->size = static_cast<std::int64_t>(info.st_size);
        fresh->modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    std::lock_guard lock(mutex_);
    auto& kept = files_[name];
    if (kept && kept->exists == fresh->exists && kept->size == fresh->size && kept->modified == fresh->modified)
        return kept;
    if (fresh->exists) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file) fresh->exists = false;
        fresh->text = text.str();
    }
    kept = fresh;
    return kept;
}

}  // namespace devserver::dev
