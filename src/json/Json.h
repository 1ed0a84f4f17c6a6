#pragma once
// Reading and writing records (json/Record.h) as JSON text. Free of the JSON
// library; the work is done in Json.cpp.
//
// Writers: compact, keys in declared order, 64-bit integers exact.
//   WriteSimple: an unset std::optional<std::string> is "", any other unset
//     optional (a list, a record, a number) is null. Date-time and map fields
//     are left out. Only records at the top.
//   WriteFull: every unset optional is null; date-times are written as the
//     text they arrived as; maps in their order. Any value at the top.
// Readers: keys are matched exactly; unknown keys are ignored; a missing key
// or a null keeps the member as it was (its default); a value of the wrong
// kind or out of the member's range keeps it too and logs a warning naming
// the field (never the value). A list or map that is read replaces the old
// contents. Numbers: an integer member takes only a JSON integer, a float
// member any JSON number.
//   ReadSimple: the text must be an object read into a record; date-time and
//     map members are skipped (they keep their default).
//   ReadFull: any value at the top (a bare array into a vector), maps in
//     arrival order, date-times as ISO-8601 strings with their offset kept.
// A text that is not JSON, or whose top value does not fit the target, is an
// error result and leaves the target untouched. Every reader skips one UTF-8
// byte-order mark at the start and refuses anything but white space after
// the one value (a NUL included). The warnings of one read are a few lines,
// then a count of the rest.
#include <optional>
#include <string>
#include <string_view>

#include "json/Record.h"

namespace json {

enum class Mode { Simple, Full };

struct [[nodiscard]] ReadResult {
    bool ok = true;
    std::string error;  // why the text was refused; never quotes the text

    explicit operator bool() const { return ok; }
    static ReadResult Failure(std::string why) { return ReadResult{false, std::move(why)}; }
};

namespace detail {
ReadResult Read(Mode mode, std::string_view text, ValueRef out);
std::string Write(Mode mode, ValueRef value);
ReadResult Peek(std::string_view text, std::string_view path, ValueRef out);
}  // namespace detail

template <Record T>
ReadResult ReadSimple(std::string_view text, T& out) {
    return detail::Read(Mode::Simple, text, Ref(out));
}

template <class T>
ReadResult ReadFull(std::string_view text, T& out) {
    return detail::Read(Mode::Full, text, Ref(out));
}

// The writers only read `value`.
template <Record T>
std::string WriteSimple(const T& value) {
    return detail::Write(Mode::Simple, Ref(const_cast<T&>(value)));
}

template <class T>
std::string WriteFull(const T& value) {
    return detail::Write(Mode::Full, Ref(const_cast<T&>(value)));
}

// Reads the one value at `path` ("code", or "payload.code2" through nested
// objects) with the simple reader's rules, without building the rest of the
// text. A missing key leaves `out` as it was; use an optional to tell.
template <class T>
ReadResult Peek(std::string_view text, std::string_view path, T& out) {
    return detail::Peek(text, path, Ref(out));
}

// The string at `path`, or nothing when the text is not JSON, the key is
// missing or its value is not a string.
std::optional<std::string> PeekString(std::string_view text, std::string_view path);

// "{\"result\":" + data + "}": lets a record whose only field is the list
// `result` read a bare array. Only a text that is one JSON array is wrapped;
// anything else gives "" (which no reader takes) and a warning.
std::string FixJson(std::string_view data);

// The element of a one-element JSON array, as the text it had in `data`.
// Nothing for "[]", for two or more elements, for a value that is not an
// array and for text that is not JSON.
std::optional<std::string> FixJson2(std::string_view data);

}  // namespace json
