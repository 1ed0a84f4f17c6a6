#pragma once
// How a record tells the JSON layer its fields. Included by every record
// declaration, so it stays free of the JSON library: a record lists its
// fields once and the readers and writers (json/Json.h) walk that list
// through type-erased references.
//
//   struct Client {
//       int64_t userId = 0;
//       std::string userNickname;
//       std::optional<std::vector<Other>> others;  // unset list -> null
//       MURVALE_JSON_FIELDS(userId, userNickname, others)
//   };
//
// The member names are the JSON keys and the order is the written order.
// When a key cannot be a member name, or a record extends another one,
// write the function by hand:
//
//   void Fields(json::FieldList& f) { Base::Fields(f); f("quiz", quiz); }
//
// Field types: bool, int32_t, int64_t, uint8_t, float, double, std::string,
// DateTimeOffset, a record, std::optional<T> (unset -> null), std::shared_ptr<T>
// (for elements that lists share; empty -> null, read like an optional),
// std::vector<T> and OrderedMap<T> (a string-keyed map kept in arrival
// order), nested freely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace json {

// A date-time as the server wrote it, offset kept. `text` is what arrived
// (and what is written back); the parts are parsed from it.
struct DateTimeOffset {
    std::string text;
    int64_t unixMillis = 0;  // the instant in UTC; without an offset, the wall clock read as UTC
    int offsetMinutes = 0;
    bool hasOffset = false;

    // ISO-8601: "2024-03-01", "2024-03-01T09:30", "...:15", "...:15.1234567",
    // then nothing, "Z", "+09:00", "+0900" or "+09" ('T' may be a space).
    static std::optional<DateTimeOffset> Parse(std::string_view iso);
    // The same instant written as "YYYY-MM-DDTHH:MM:SS[.mmm][+HH:MM]".
    static DateTimeOffset FromParts(int64_t unixMillis, int offsetMinutes, bool hasOffset = true);

    bool operator==(const DateTimeOffset&) const = default;
};

// A JSON object read into a list of (key, value) in the order the keys came.
template <class V>
using OrderedMap = std::vector<std::pair<std::string, V>>;

enum class Kind : uint8_t { Bool, Int32, Int64, UInt8, Float, Double, String, DateTime, Record, Optional, List, Map };

class FieldList;
struct ValueOps;

// A reference to one value of a supported type; `ops` says what it is.
struct ValueRef {
    void* ptr = nullptr;
    const ValueOps* ops = nullptr;
};

// What the readers and writers may do with a value of one type. Optional,
// List and Map share the container operations (an optional holds 0 or 1).
struct ValueOps {
    Kind kind;
    const char* typeName;                                  // for warnings
    const ValueOps* inner = nullptr;                       // Optional, List, Map: the element type
    void (*fields)(void*, FieldList&) = nullptr;           // Record
    std::size_t (*size)(const void*) = nullptr;            // Optional, List, Map
    ValueRef (*at)(void*, std::size_t) = nullptr;          // Optional (index 0), List, Map: the value
    const std::string& (*keyAt)(const void*, std::size_t) = nullptr;  // Map
    void (*clear)(void*) = nullptr;                        // Optional (reset), List, Map
    ValueRef (*append)(void*, std::string&& key) = nullptr;  // Optional (emplace), List, Map (key used)
};

// The visitor a record's Fields() is called with.
class FieldList {
public:
    template <class T>
    FieldList& operator()(std::string_view name, T& member);

protected:
    ~FieldList() = default;
    virtual void Visit(std::string_view name, ValueRef value) = 0;
};

template <class T>
concept Record = requires(T& t, FieldList& f) { t.Fields(f); };

namespace detail {

template <class T> struct Scalar;
template <> struct Scalar<bool> { static constexpr Kind kind = Kind::Bool; static constexpr const char* name = "bool"; };
template <> struct Scalar<int32_t> { static constexpr Kind kind = Kind::Int32; static constexpr const char* name = "int"; };
template <> struct Scalar<int64_t> { static constexpr Kind kind = Kind::Int64; static constexpr const char* name = "long"; };
template <> struct Scalar<uint8_t> { static constexpr Kind kind = Kind::UInt8; static constexpr const char* name = "byte"; };
template <> struct Scalar<float> { static constexpr Kind kind = Kind::Float; static constexpr const char* name = "float"; };
template <> struct Scalar<double> { static constexpr Kind kind = Kind::Double; static constexpr const char* name = "double"; };
template <> struct Scalar<std::string> { static constexpr Kind kind = Kind::String; static constexpr const char* name = "string"; };
template <> struct Scalar<DateTimeOffset> { static constexpr Kind kind = Kind::DateTime; static constexpr const char* name = "date-time"; };

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type { using Inner = T; };
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type { using Inner = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Inner = T; };
template <class T> struct IsMap : std::false_type {};
template <class V> struct IsMap<std::vector<std::pair<std::string, V>>> : std::true_type { using Inner = V; };

template <class T> constexpr ValueOps MakeOps();

template <class T>
inline constexpr ValueOps kOps = MakeOps<T>();

template <class T>
constexpr ValueOps MakeOps() {
    if constexpr (requires { Scalar<T>::kind; }) {
        return ValueOps{Scalar<T>::kind, Scalar<T>::name};
    } else if constexpr (Record<T>) {
        ValueOps o{Kind::Record, "object"};
        o.fields = [](void* p, FieldList& f) { static_cast<T*>(p)->Fields(f); };
        return o;
    } else if constexpr (IsOptional<T>::value) {
        using I = typename IsOptional<T>::Inner;
        ValueOps o{Kind::Optional, kOps<I>.typeName, &kOps<I>};
        o.size = [](const void* p) -> std::size_t { return static_cast<const T*>(p)->has_value() ? 1 : 0; };
        o.at = [](void* p, std::size_t) { return ValueRef{&**static_cast<T*>(p), &kOps<I>}; };
        o.clear = [](void* p) { static_cast<T*>(p)->reset(); };
        o.append = [](void* p, std::string&&) { return ValueRef{&static_cast<T*>(p)->emplace(), &kOps<I>}; };
        return o;
    } else if constexpr (IsShared<T>::value) {
        using I = typename IsShared<T>::Inner;
        ValueOps o{Kind::Optional, kOps<I>.typeName, &kOps<I>};
        o.size = [](const void* p) -> std::size_t { return *static_cast<const T*>(p) ? 1 : 0; };
        o.at = [](void* p, std::size_t) { return ValueRef{static_cast<T*>(p)->get(), &kOps<I>}; };
        o.clear = [](void* p) { static_cast<T*>(p)->reset(); };
        o.append = [](void* p, std::string&&) {
            auto& ptr = *static_cast<T*>(p);
            ptr = std::make_shared<I>();
            return ValueRef{ptr.get(), &kOps<I>};
        };
        return o;
    } else if constexpr (IsMap<T>::value) {
        using V = typename IsMap<T>::Inner;
        ValueOps o{Kind::Map, "map", &kOps<V>};
        o.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        o.at = [](void* p, std::size_t i) { return ValueRef{&(*static_cast<T*>(p))[i].second, &kOps<V>}; };
        o.keyAt = [](const void* p, std::size_t i) -> const std::string& { return (*static_cast<const T*>(p))[i].first; };
        o.clear = [](void* p) { static_cast<T*>(p)->clear(); };
        o.append = [](void* p, std::string&& key) {
            return ValueRef{&static_cast<T*>(p)->emplace_back(std::move(key), V{}).second, &kOps<V>};
        };
        return o;
    } else if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
        using I = typename IsVector<T>::Inner;
        ValueOps o{Kind::List, "list", &kOps<I>};
        o.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        o.at = [](void* p, std::size_t i) { return ValueRef{&(*static_cast<T*>(p))[i], &kOps<I>}; };
        o.clear = [](void* p) { static_cast<T*>(p)->clear(); };
        o.append = [](void* p, std::string&&) { return ValueRef{&static_cast<T*>(p)->emplace_back(), &kOps<I>}; };
        return o;
    } else {
        static_assert(sizeof(T) == 0, "json: unsupported field type (use int32_t/int64_t/uint8_t, float/double, "
                                      "bool, std::string, DateTimeOffset, a record, optional, shared_ptr, vector or "
                                      "OrderedMap)");
        return ValueOps{Kind::Bool, ""};
    }
}

}  // namespace detail

// The type-erased handle of any supported value.
template <class T>
ValueRef Ref(T& value) {
    return ValueRef{&value, &detail::kOps<std::remove_cv_t<T>>};
}

template <class T>
FieldList& FieldList::operator()(std::string_view name, T& member) {
    Visit(name, Ref(member));
    return *this;
}

}  // namespace json

// Declares `void Fields(json::FieldList&)` listing the given members, each
// written under its own name, in this order.
#define MURVALE_JSON_FIELDS(...) \
    void Fields(::json::FieldList& murvaleJsonFields_) { MURVALE_JSON_FOR_EACH_(MURVALE_JSON_FIELD_, __VA_ARGS__) }

#define MURVALE_JSON_FIELD_(member) murvaleJsonFields_(#member, member);
#define MURVALE_JSON_PARENS_ ()
// Enough rescans for 64 fields.
#define MURVALE_JSON_EXPAND_(...) MURVALE_JSON_EXPAND3_(MURVALE_JSON_EXPAND3_(MURVALE_JSON_EXPAND3_(MURVALE_JSON_EXPAND3_(__VA_ARGS__))))
#define MURVALE_JSON_EXPAND3_(...) MURVALE_JSON_EXPAND2_(MURVALE_JSON_EXPAND2_(MURVALE_JSON_EXPAND2_(MURVALE_JSON_EXPAND2_(__VA_ARGS__))))
#define MURVALE_JSON_EXPAND2_(...) MURVALE_JSON_EXPAND1_(MURVALE_JSON_EXPAND1_(MURVALE_JSON_EXPAND1_(MURVALE_JSON_EXPAND1_(__VA_ARGS__))))
#define MURVALE_JSON_EXPAND1_(...) __VA_ARGS__
#define MURVALE_JSON_FOR_EACH_(macro, ...) \
    __VA_OPT__(MURVALE_JSON_EXPAND_(MURVALE_JSON_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define MURVALE_JSON_FOR_EACH_STEP_(macro, first, ...) \
    macro(first) __VA_OPT__(MURVALE_JSON_FOR_EACH_AGAIN_ MURVALE_JSON_PARENS_(macro, __VA_ARGS__))
#define MURVALE_JSON_FOR_EACH_AGAIN_() MURVALE_JSON_FOR_EACH_STEP_
