#pragma once
// The word bank of liar rounds: roompresents.json of the world folder, rows
// {"SubjectId","SubjectNm","PresentNm"} grouped by subject id. Read again
// when the file changes; a word listed twice in a subject counts once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver::dev {

class WorldFiles;

struct RoundSubject {
    int32_t id = 0;
    std::string name;
    std::vector<std::string> words;  // in file order
};

struct WordBank {
    std::vector<RoundSubject> subjects;  // in order of first appearance
    const RoundSubject* Find(int32_t id) const;
};

class RoundWords {
public:
    static constexpr const char* kFile = "roompresents.json";

    explicit RoundWords(const WorldFiles& world) : world_(world) {}

    // The bank as the file stands; empty when it is missing or unreadable.
    std::shared_ptr<const WordBank> Bank() const;

private:
    const WorldFiles& world_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const void> readFrom_;  // the file version the bank was read from
    mutable std::shared_ptr<const WordBank> bank_;
};

// The bank in a text of that file's shape; nullptr when it is not one.
std::shared_ptr<const WordBank> ReadWordBank(const std::string& text);

}  // namespace devserver::dev
