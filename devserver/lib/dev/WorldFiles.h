#pragma once
// The world folder's files, each read once per version: a request only costs
// a stat until the file's size or time changes.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace devserver::dev {

struct WorldFile {
    bool exists = false;
    std::int64_t size = -1;
    std::int64_t modified = 0;  // nanoseconds
    std::string text;
};

class WorldFiles {
public:
    explicit WorldFiles(std::string dir) : dir_(std::move(dir)) {}

    // The file as last read; read again when its size or time changed. The
    // same pointer comes back while the file stays as it was.
    std::shared_ptr<const WorldFile> Get(const std::string& name) const;

private:
    std::string dir_;
    mutable std::mutex mutex_;
    struct Kept {
        std::string path;
        std::shared_ptr<const WorldFile> file;
    };
    mutable std::map<std::string, Kept, std::less<>> files_;
};

}  // namespace devserver::dev
