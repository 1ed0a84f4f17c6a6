#pragma once
// A fresh folder for the running test, named after it and the process, so
// tests running side by side under ctest never share one.
#include <filesystem>
#include <string_view>

namespace testsupport {

// Empty on return (an earlier run's leftovers removed).
std::filesystem::path FreshTestDir(std::string_view prefix);

}  // namespace testsupport
