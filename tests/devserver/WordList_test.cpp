// The single-device word list of the development server: the shipped file
// as the game reads it, enough words in every subject for every candidate
// count and mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "2.Single/SingleManager.h"
#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "json/Json.h"
#include "net/Http.h"
#include "net/Net.h"
#include "support/TempDir.h"

namespace {

engine::Task<void> Store(engine::Task<net::HttpResult> task, std::optional<net::HttpResult>& out) {
    out = co_await std::move(task);
}

TEST(WordListTest, TheShippedListServesEverySubjectWithEnoughWords) {
    engine::Engine engine{{.virtualClock = true}};
    net::Settings settings;
    settings.requestTimeoutSeconds = 5;
    net::SetSettings(settings);
    const auto dataDir = testsupport::FreshTestDir("wordlist");
    devserver::dev::GameOptions options;
    options.dataDir = dataDir.string();
    options.worldDir = std::string(MURVALE_SOURCE_DIR) + "/data/world";
    devserver::dev::GameServer game(options);
    auto server = std::make_unique<devserver::TestServer>();
    game.Install(*server);

    std::optional<net::HttpResult> answer;
    engine::Spawn(Store(net::Get(server->BaseUrl() + ":7005/roompresents"), answer));
    engine.RunUntil([&] { return answer.has_value(); }, 10);
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->status, 200) << answer->body;

    // read as the scene reads it
    SingleManager reader;
    ASSERT_TRUE(reader.ReadWordList(answer->body));
    ASSERT_GE(reader.subjects.size(), 2u);
    for (std::size_t k = 0; k < reader.subjects.size(); ++k) {
        SCOPED_TRACE(reader.subjects[k]);
        const auto& words = reader.words[static_cast<int>(k)];
        // 20 candidates in the fool's mode: the keyword, and 19 more beside the fool's word
        EXPECT_GE(words.size(), 21u);
        EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size()) << "a repeated word";
        for (int mode : {1, 2, 3}) {
            reader.subjectIdx = static_cast<int>(k);
            reader.modeInt = mode;
            reader.numberOfkeyword = 20;
            EXPECT_EQ(reader.WordShortage(), "") << "mode " << mode;
        }
    }
    server.reset();
    net::SetSettings({});
    std::filesystem::remove_all(dataDir);
}

}  // namespace
