// The world folder's files as the development server serves them: kept
// between requests, yet every way a file can change is seen at the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dev/WorldFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes are
// in the file before the next request. It opens the existing name, so writing through a link
// changes the link's target.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

// Get must hand back an object even for a name that is not there, since the result is dereferenced
// unchecked and absence is read from its exists flag.
std::string Served(const devserver::dev::WorldFiles& files, const std::string& name) {
    auto file = files.Get(name);
    return file->exists ? file->text : "<missing>";
}

TEST(WorldFilesTest, EveryKindOfChangeIsSeenAtTheNextRequest) {
    struct Change {
        const char* what;
        std::function<void(const fs::path& world, const fs::path& outside)> make;
        std::string now;  // what the next request gets
    };
    // The changes run in this order on one folder, each starting from what the one before left.
    // The texts are all three bytes long, so a file's size alone never gives a change away.
    const Change changes[] = {
        {"rewritten in place", [](const fs::path& w, const fs::path&) { Write(w / "a.json", "[2]"); }, "[2]"},
        {"saved as a new file moved over it",
         [](const fs::path& w, const fs::path&) {
             // Renaming puts a different file under the name, unlike the rewrite above, which
             // keeps the same file and changes its content.
             Write(w / "a.json.tmp", "[3]");
             fs::rename(w / "a.json.tmp", w / "a.json");
         },
         "[3]"},
        {"removed", [](const fs::path& w, const fs::path&) { fs::remove(w / "a.json"); }, "<missing>"},
        {"made again", [](const fs::path& w, const fs::path&) { Write(w / "a.json", "[4]"); }, "[4]"},
        {"a link whose target changes outside the folder",
         [](const fs::path& w, const fs::path& o) {
             // The old a.json has to go first because create_symlink throws when the name is
             // taken.
             Write(o / "b.json", "[5]");
             fs::remove(w / "a.json");
             fs::create_symlink(o / "b.json", w / "a.json");
         },
         "[5]"},
        {"the link's target rewritten", [](const fs::path&, const fs::path& o) { Write(o / "b.json", "[6]"); }, "[6]"},
        {"the folder removed and made again",
         [](const fs::path& w, const fs::path&) {
             fs::remove_all(w);
             fs::create_directories(w);
             Write(w / "a.json", "[7]");
         },
         "[7]"},
        {"and changed after that", [](const fs::path& w, const fs::path&) { Write(w / "a.json", "[8]"); }, "[8]"},
    };
    const fs::path root = testsupport::FreshTestDir("worldfiles");
    const fs::path world = root / "world", outside = root / "outside";
    fs::create_directories(world);
    fs::create_directories(outside);
    Write(world / "a.json", "[1]");
    devserver::dev::WorldFiles files(world.string());
    EXPECT_EQ(Served(files, "a.json"), "[1]");
    auto first = files.Get("a.json");
    // This compares the two returned handles, not their texts, so a fresh read with equal content
    // would fail.
    EXPECT_EQ(files.Get("a.json"), first) << "kept while unchanged";
    for (const auto& change : changes) {
        change.make(world, outside);
        EXPECT_EQ(Served(files, "a.json"), change.now) << change.what;
        // The second request would catch an answer that is right once and then falls back to an
        // older kept copy.
        EXPECT_EQ(Served(files, "a.json"), change.now) << change.what << ", asked again";
    }
    fs::remove_all(root);
}

}  // namespace
