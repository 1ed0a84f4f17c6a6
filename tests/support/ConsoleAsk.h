#pragma once
// One line to a running game's automation console and its answer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

// The parsed answer; {"ok": false, "error": "no answer"} when none comes in
// time. `who` names the game in the failure message when a test runs several.
inline nlohmann::json AskConsole(ChildProcess& child, const std::string& line, const std::string& who = "") {
    const std::string prefix = who.empty() ? "" : who + ": ";
    EXPECT_TRUE(child.WriteLine(line));
    auto answer = child.ReadLine(30);
    EXPECT_TRUE(answer) << prefix << "no answer to " << line;
    if (!answer) return {{"ok", false}, {"error", "no answer"}};
    auto parsed = nlohmann::json::parse(*answer, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << *answer;
    return parsed;
}

}  // namespace testsupport
