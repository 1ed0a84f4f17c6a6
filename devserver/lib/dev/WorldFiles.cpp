/*
 * Keeps file texts in memory and uses the folder's inotify notes to decide when the disk needs
 * another look. Get first drains the notes, which may move the generation on. An entry already
 * looked at in this generation is returned as it is; others go through stat and, where that leaves
 * doubt, a full read. The watch, the generation and the entries are shared state, used under the
 * mutex that Get holds.
 */
#include "dev/WorldFiles.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace devserver::dev {

WorldFiles::WorldFiles(std::string dir) : dir_(std::move(dir)) {
    // Non-blocking because TakeChanges reads until EAGAIN while Get holds the mutex; a blocking
    // read would stall the callers.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0) return;
    constexpr std::uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
    if (inotify_add_watch(watch_, dir_.c_str(), kEvents) < 0) {
        close(watch_);
        watch_ = -1;
    }
}

WorldFiles::~WorldFiles() {
    if (watch_ >= 0) close(watch_);
}

// Needs mutex_ held. However many notes are waiting, one call moves the generation on by one at
// most.
void WorldFiles::TakeChanges() const {
    if (watch_ < 0) {
        ++generation_;
        return;
    }
    alignas(inotify_event) char buffer[4096];
    bool changed = false, lost = false;
    for (;;) {
        ssize_t n = read(watch_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n <= 0) {
            lost = true;
            break;
        }
        changed = true;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // the folder itself went, or notes were dropped: back to looking every time
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) lost = true;
            // Records vary in length: len counts the padded name after the fixed header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // The watch is not set up again, so every later call starts a new generation.
    if (lost) {
        close(watch_);
        watch_ = -1;
    }
    if (changed || lost) ++generation_;
}

std::shared_ptr<const WorldFile> WorldFiles::Get(const std::string& name) const {
    std::lock_guard lock(mutex_);
    // Drained before the file is looked at, so a write that lands during the read below leaves its
    // note for the next call.
    TakeChanges();
    auto& kept = files_[name];
    if (kept.file && kept.lookedAt == generation_ && !kept.link) return kept.file;
    kept.lookedAt = generation_;
    if (kept.path.empty()) kept.path = (std::filesystem::path(dir_) / name).string();
    struct stat info {};
    // lstat sees the link itself and stat its target, so this order leaves info describing the
    // target.
    kept.link = ::lstat(kept.path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    const bool exists = ::stat(kept.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    auto nanoseconds = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    const std::int64_t device = exists ? static_cast<std::int64_t>(info.st_dev) : 0;
    const std::int64_t inode = exists ? static_cast<std::int64_t>(info.st_ino) : 0;
    // A size of -1 keeps a missing file apart from an empty one.
    const std::int64_t size = exists ? static_cast<std::int64_t>(info.st_size) : -1;
    const std::int64_t modified = exists ? nanoseconds(info.st_mtim) : 0;
    const std::int64_t changed = exists ? nanoseconds(info.st_ctim) : 0;
    const bool sameStat = kept.file && kept.file->exists == exists && kept.device == device &&
                          kept.inode == inode && kept.size == size && kept.modified == modified &&
                          kept.changed == changed;
    // a note of the watch may stand for a write within the file system's
    // time step, which the stat cannot tell: then the text decides
    const bool noted = watch_ >= 0 && !kept.link;
    if (sameStat && !noted) return kept.file;
    kept.device = device;
    kept.inode = inode;
    kept.size = size;
    kept.modified = modified;
    kept.changed = changed;
    WorldFile now;
    if (exists) {
        std::ifstream file(kept.path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // An empty file sets the fail bit on text, not on file, so it still counts as existing; a
        // failed open gives false.
        now.exists = static_cast<bool>(file);
        now.text = text.str();
    }
    if (kept.file && kept.file->exists == now.exists && kept.file->text == now.text) return kept.file;
    kept.file = std::make_shared<const WorldFile>(std::move(now));
    return kept.file;
}

}  // namespace devserver::dev
