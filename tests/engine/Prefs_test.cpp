/*
 * Checks the key-value store for typed settings, both as a file opened directly and behind the
 * process-wide PlayerPrefs. The fixture gives each test its own path, and tests close and reopen
 * the store to prove that values really reached the file. Reads name a type and a default, and the
 * default comes back when the key is absent or holds another type. PlayerPrefs works on one
 * current store, in memory or on file, which tests swap.
 */
#include "engine/Prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes running side by side out of each
        // other's files. The folder is still wiped first, as ids get reused.
        dir_ = fs::temp_directory_path() /
               ("murvale-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        path_ = (dir_ / "data" / "prefs.db").string();  // the folder does not exist yet
    }
    void TearDown() override {
        // PlayerPrefs outlives the test, so it is moved off the file before the folder is deleted.
        engine::PlayerPrefs::UseMemory();
        fs::remove_all(dir_);
    }

    // Uses EXPECT because a failing ASSERT cannot return from a function with a result. A failed
    // open therefore comes back as null.
    std::unique_ptr<Prefs> Reopen() {
        auto p = Prefs::Open(path_);
        EXPECT_NE(p, nullptr);
        return p;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(PrefsFile, ValuesSurviveReopen) {
    {
        // The store is closed at the end of this block, so the reads further down come from a
        // newly opened one.
        auto p = Reopen();
        ASSERT_TRUE(p);
        p->SetInt("autoSignin", 1);
        p->SetInt("chatHeight", -340);
        p->SetFloat("customBGColorR", 0.25f);
        p->SetString("countryCode", "KR");
        // The two Korean letters take six bytes in UTF-8, and the NUL and the x make eight.
        // Without the explicit length the string would end at the NUL.
        p->SetString("SuperHostGreetingsMSG", std::string("안녕\0x", 8));  // keeps bytes after a NUL
        p->SetString("empty", "");
        p->SetInt("autoSignin", 0);  // overwrite
    }
    auto p = Reopen();
    ASSERT_TRUE(p);
    // The stored 0 must win over the default of 7, and likewise an empty string below counts as a
    // value and not as a missing key.
    EXPECT_EQ(p->GetInt("autoSignin", 7), 0);
    EXPECT_EQ(p->GetInt("chatHeight"), -340);
    EXPECT_EQ(p->GetFloat("customBGColorR"), 0.25f);
    EXPECT_EQ(p->GetString("countryCode"), "KR");
    EXPECT_EQ(p->GetString("SuperHostGreetingsMSG"), std::string("안녕\0x", 8));
    EXPECT_TRUE(p->HasKey("empty"));
    EXPECT_EQ(p->GetString("empty", "default"), "");
    EXPECT_FALSE(p->HasKey("missing"));
    EXPECT_EQ(p->GetInt("missing", 42), 42);
    EXPECT_EQ(p->GetString("missing", "none"), "none");
}

TEST_F(PrefsFile, EverySetIsCommittedAtOnce) {
    auto writer = Reopen();
    ASSERT_TRUE(writer);
    writer->SetString("blockedUsers", "12,34");
    // A second connection sees it while the first is still open, so a crash
    // right now would not lose it.
    auto reader = Reopen();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetString("blockedUsers"), "12,34");
    writer->DeleteKey("blockedUsers");
    // The reader has already seen this key, so it must notice the other connection's delete and
    // not answer from what it read before.
    EXPECT_FALSE(reader->HasKey("blockedUsers"));
}

TEST_F(PrefsFile, ReadingAnotherTypeGivesTheDefault) {
    auto p = Reopen();
    ASSERT_TRUE(p);
    p->SetInt("isMute", 1);
    // No value is converted between types, not even an int to a float or the text 1 to a number.
    // HasKey ignores the type.
    EXPECT_EQ(p->GetString("isMute", "d"), "d");
    EXPECT_EQ(p->GetFloat("isMute", 1.5f), 1.5f);
    EXPECT_TRUE(p->HasKey("isMute"));
    p->SetString("isMute", "1");  // storing another type replaces the value
    EXPECT_EQ(p->GetInt("isMute", -1), -1);
    EXPECT_EQ(p->GetString("isMute"), "1");
    p->SetFloat("chatFontSize", 2.0f);
    EXPECT_EQ(p->GetInt("chatFontSize", 1), 1);
}

TEST_F(PrefsFile, DeleteKeyAndDeleteAllAreStored) {
    {
        auto p = Reopen();
        ASSERT_TRUE(p);
        p->SetInt("a", 1);
        p->SetInt("b", 2);
        p->SetInt("c", 3);
        p->DeleteKey("a");
        // Deleting a key that was never set must do nothing to the others.
        p->DeleteKey("never-set");
    }
    {
        auto p = Reopen();
        EXPECT_FALSE(p->HasKey("a"));
        EXPECT_EQ(p->GetInt("b"), 2);
        p->DeleteAll();
        p->Save();
    }
    auto p = Reopen();
    EXPECT_FALSE(p->HasKey("b"));
    EXPECT_FALSE(p->HasKey("c"));
}

TEST_F(PrefsFile, PlayerPrefsSwitchesFromMemoryToTheFile) {
    engine::PlayerPrefs::UseMemory();
    engine::PlayerPrefs::SetInt("isMuteSFX", 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isMuteSFX"), 1);

    ASSERT_TRUE(engine::PlayerPrefs::Open(path_));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("isMuteSFX"));  // the memory store is gone
    engine::PlayerPrefs::SetString("countryCode", "INT");

    // Going back to memory starts with an empty store, while the file keeps its value for the next
    // Open.
    engine::PlayerPrefs::UseMemory();
    EXPECT_EQ(engine::PlayerPrefs::GetString("countryCode", "-"), "-");
    ASSERT_TRUE(engine::PlayerPrefs::Open(path_));
    EXPECT_EQ(engine::PlayerPrefs::GetString("countryCode"), "INT");
}

TEST_F(PrefsFile, UnopenableFileIsReportedAndKeepsTheCurrentStore) {
    fs::create_directories(dir_);
    // A plain file stands where the path needs a folder, so the folder cannot be created, whatever
    // rights the user has.
    std::ofstream(dir_ / "file") << "not a folder";
    const std::string bad = (dir_ / "file" / "prefs.db").string();
    EXPECT_EQ(Prefs::Open(bad), nullptr);

    engine::PlayerPrefs::UseMemory();
    engine::PlayerPrefs::SetInt("kept", 5);
    // The new store must be open before the old one is given up, so a failure leaves the current
    // values readable.
    EXPECT_FALSE(engine::PlayerPrefs::Open(bad));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("kept"), 5);
}

}  // namespace
