#pragma once
// Wrapping the server's bare arrays for the record readers.
#include <optional>
#include <string>
#include <string_view>

#include "json/Json.h"

namespace MurvaleCommon {

class JsonHelper {
public:
    // {"result": data}: a record whose only field is the list `result`
    // (ResultList) can then read a bare array.
    static std::string FixJson(std::string_view data) { return json::FixJson(data); }
    // The element of a one-element array; nothing for an empty array, two or
    // more elements or text that is not an array.
    static std::optional<std::string> FixJson2(std::string_view data) { return json::FixJson2(data); }
};

}  // namespace MurvaleCommon
