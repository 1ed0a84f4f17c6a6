#pragma once
// Dynamic JSON for the few places that need it (building or inspecting a
// message whose shape is not a record, e.g. in the loopback server). Pulls in
// the JSON library: include it only from .cpp files.
#include <nlohmann/json.hpp>

#include "json/Json.h"

namespace json {

// Keys stay in insertion (arrival) order.
using Value = nlohmann::ordered_json;

// Never throws; on failure `out` is untouched.
ReadResult Parse(std::string_view text, Value& out);
// Compact; a string holding invalid UTF-8 is written with replacement
// characters instead of throwing.
std::string Dump(const Value& value);

namespace detail {
Value ToValue(Mode mode, ValueRef value);
ReadResult FromValue(Mode mode, const Value& source, ValueRef out);
}  // namespace detail

// The same trees the writers and readers of json/Json.h produce and accept.
template <class T>
Value ToValue(Mode mode, const T& value) {
    return detail::ToValue(mode, Ref(const_cast<T&>(value)));
}

template <class T>
ReadResult FromValue(Mode mode, const Value& source, T& out) {
    return detail::FromValue(mode, source, Ref(out));
}

}  // namespace json
