/*
 * Parses the word file into a WordBank and keeps the result for as long as the file stays the
 * same. RoundWords::Bank asks the world folder for the current file and reruns ReadWordBank only
 * when that object differs from the one it last read. Callers share an immutable bank, so one
 * already handed out stays usable after a reload.
 */
#include "dev/RoundWords.h"

#include <algorithm>
#include <iterator>

#include "dev/WorldFiles.h"
#include "engine/Log.h"
#include "json/Value.h"

namespace devserver::dev {
// The pointer leads into this bank's vector, so the caller must keep the bank alive while using
// it.
const RoundSubject* WordBank::Find(int32_t id) const {
    for (const auto& subject : subjects)
        if (subject.id == id) return &subject;
    return nullptr;
}

std::shared_ptr<const WordBank> ReadWordBank(const std::string& text) {
    json::Value rows;
    if (!json::Parse(text, rows) || !rows.is_array()) return nullptr;
    auto bank = std::make_shared<WordBank>();
    for (const auto& row : rows) {
        // A bad row is dropped alone; only a text that is not an array fails as a whole.
        if (!row.is_object()) continue;
        auto id = row.find("SubjectId");
        auto name = row.find("SubjectNm");
        auto word = row.find("PresentNm");
        if (id == row.end() || !id->is_number_integer() || word == row.end() || !word->is_string()) continue;
        std::string w = word->get<std::string>();
        if (w.empty()) continue;
        auto subjectId = id->get<int32_t>();
        auto it = std::find_if(bank->subjects.begin(), bank->subjects.end(),
                               [&](const RoundSubject& s) { return s.id == subjectId; });
        // The subject's first usable row fixes its place and name; names in later rows are
        // ignored.
        if (it == bank->subjects.end()) {
            RoundSubject subject;
            subject.id = subjectId;
            if (name != row.end() && name->is_string()) subject.name = name->get<std::string>();
            bank->subjects.push_back(std::move(subject));
            it = std::prev(bank->subjects.end());
        }
        if (std::find(it->words.begin(), it->words.end(), w) == it->words.end()) it->words.push_back(std::move(w));
    }
    return bank;
}

std::shared_ptr<const WordBank> RoundWords::Bank() const {
    auto file = world_.Get(kFile);
    std::lock_guard lock(mutex_);
    // Compares identity, not content. Holding readFrom_ keeps the old object alive, so a new one
    // cannot reuse its address.
    if (bank_ && readFrom_ == file) return bank_;
    std::shared_ptr<const WordBank> bank = file->exists ? ReadWordBank(file->text) : nullptr;
    if (!bank) {
        engine::Log::Warning(std::string("devserver: the word bank ") + kFile + " is missing or not a JSON array");
        bank = std::make_shared<WordBank>();
    }
    // A failed read is remembered too, as an empty bank, so the warning is not repeated for the
    // same file object.
    readFrom_ = file;
    bank_ = bank;
    return bank_;
}

}  // namespace devserver::dev
