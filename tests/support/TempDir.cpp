/*
 * Builds a folder path from the prefix, process id and test name, then empties and recreates it,
 * so a second call with the same prefix in one test wipes the first's files.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace testsupport {

std::filesystem::path FreshTestDir(std::string_view prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "murvale-" + std::string(prefix) + "-" + std::to_string(::getpid());
    // Outside a running test there is no info, and the name ends with the process id.
    if (info) name += std::string("-") + info->name();
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testsupport
