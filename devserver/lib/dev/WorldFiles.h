#pragma once
// The world folder's files, each read once per version: while the folder
// sees no change, a request costs no look at the disk; after a change, each
// file is read again once (and kept as it was when its text is the same).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace devserver::dev {

struct WorldFile {
    bool exists = false;
    std::string text;
};

class WorldFiles {
public:
    explicit WorldFiles(std::string dir);
    ~WorldFiles();
    WorldFiles(const WorldFiles&) = delete;
    WorldFiles& operator=(const WorldFiles&) = delete;

    // The file as last read; read again when its size or time changed. The
    // same pointer comes back while the file stays as it was.
    std::shared_ptr<const WorldFile> Get(const std::string& name) const;

private:
    // Takes the folder's change notes; every one (or, without a watch,
    // every call) starts a new generation, in which each file is looked at
    // once.
    void TakeChanges() const;

    std::string dir_;
    mutable std::mutex mutex_;
    mutable int watch_ = -1;  // inotify descriptor; -1: look at every call
    mutable std::uint64_t generation_ = 1;
    struct Kept {
        std::string path;
        std::shared_ptr<const WorldFile> file;
        std::uint64_t lookedAt = 0;  // the generation of the last look
        // A symbolic link's target changes unseen by the watch: such a file,
        // and every file without a watch, is looked at every time, and read
        // again when its stat changed.
        bool link = false;
        std::int64_t device = 0, inode = 0, size = -1, modified = 0, changed = 0;  // times in nanoseconds
    };
    mutable std::map<std::string, Kept, std::less<>> files_;
};

}  // namespace devserver::dev
