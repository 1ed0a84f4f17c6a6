/*
 * Converts between JSON and typed values that are reached through a ValueRef, a pointer paired
 * with the operations of its type. Writing goes either through ToJson, which builds a tree, or
 * through AppendValue, which appends text directly; the two have to agree. Reading parses the text
 * into a tree, and Reader then fits the tree into a value that already exists, leaving its
 * defaults where something is absent or does not fit. The mode is passed down all the way, since
 * the simple one skips some kinds of field.
 */
#include "json/Json.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/Log.h"
#include "json/Value.h"

namespace json {
namespace {

// The simple reader and writer know no date-times and no maps.
bool Handles(Mode mode, const ValueOps* ops) {
    if (mode == Mode::Full) return true;
    switch (ops->kind) {
        case Kind::DateTime:
        case Kind::Map: return false;
        case Kind::Optional:
        // A list or an optional is handled only if what it holds is. A record passes here, and its
        // fields are tested one at a time when they are visited.
        case Kind::List: return Handles(mode, ops->inner);
        default: return true;
    }
}

// The cast is unchecked: the caller must have matched T to the kind in v.ops first.
template <class T>
T& As(ValueRef v) {
    return *static_cast<T*>(v.ptr);
}

// ---- writing ----

Value ToJson(Mode mode, ValueRef v);

class FieldWriter final : public FieldList {
public:
    FieldWriter(Mode mode, Value& object) : mode_(mode), object_(object) {}

private:
    void Visit(std::string_view name, ValueRef value) override {
        if (!Handles(mode_, value.ops)) return;
        // emplace does not overwrite, so of two fields with the same name the first one stays.
        // TextFieldWriter has to keep to this.
        object_.emplace(std::string(name), ToJson(mode_, value));
    }
    Mode mode_;
    Value& object_;
};

Value FloatValue(float f) {
    // Through its shortest text, so 0.1f is written as 0.1 and not as its double widening.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    // The plain widening, 0.10000000149011612 for 0.1f, is left in place only if to_chars fails.
    double d = f;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return Value(d);
}

Value ToJson(Mode mode, ValueRef v) {
    switch (v.ops->kind) {
        case Kind::Bool: return Value(As<bool>(v));
        case Kind::Int32: return Value(As<int32_t>(v));
        case Kind::Int64: return Value(As<int64_t>(v));
        case Kind::UInt8: return Value(As<uint8_t>(v));
        case Kind::Float: return FloatValue(As<float>(v));
        case Kind::Double: return Value(As<double>(v));
        case Kind::String: return Value(As<std::string>(v));
        case Kind::DateTime: {
            const auto& dt = As<DateTimeOffset>(v);
            // The text kept from parsing goes out unchanged, so fraction digits finer than a
            // millisecond survive reading and writing. The parts are formatted only when there is
            // no text.
            if (!dt.text.empty()) return Value(dt.text);
            return Value(DateTimeOffset::FromParts(dt.unixMillis, dt.offsetMinutes, dt.hasOffset).text);
        }
        case Kind::Record: {
            Value object = Value::object();
            FieldWriter writer(mode, object);
            v.ops->fields(v.ptr, writer);
            return object;
        }
        case Kind::Optional:
            if (v.ops->size(v.ptr) == 0) {
                // An empty optional string is "" in simple mode and null in full mode; other empty
                // optionals are null in both. AppendValue makes the same choice.
                return mode == Mode::Simple && v.ops->inner->kind == Kind::String ? Value("") : Value(nullptr);
            }
            return ToJson(mode, v.ops->at(v.ptr, 0));
        case Kind::List: {
            Value array = Value::array();
            const std::size_t n = v.ops->size(v.ptr);
            for (std::size_t i = 0; i < n; ++i) array.push_back(ToJson(mode, v.ops->at(v.ptr, i)));
            return array;
        }
        case Kind::Map: {
            Value object = Value::object();
            const std::size_t n = v.ops->size(v.ptr);
            // This assignment overwrites, so for a repeated map key the last value wins, unlike
            // for record fields.
            for (std::size_t i = 0; i < n; ++i) object[v.ops->keyAt(v.ptr, i)] = ToJson(mode, v.ops->at(v.ptr, i));
            return object;
        }
    }
    return Value();
}

// ---- writing as text ----
// The same text as dumping the tree ToJson builds, written straight out:
// a reply or a socket message costs no tree of values.

void AppendValue(Mode mode, ValueRef v, std::string& out);

// Strings of printable ASCII are written as they are; anything else goes
// through the tree's writer, which escapes and replaces bad UTF-8.
void AppendString(std::string_view text, std::string& out) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
            out += Dump(Value(std::string(text)));
            return;
        }
    out += '"';
    out += text;
    out += '"';
}

// The longest 64-bit integer takes 20 characters with its sign, so the buffer is large enough and
// ec needs no check.
template <class I>
void AppendInteger(I value, std::string& out) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

// Writes a record's fields as text while ops->fields visits them. names_ serves both to drop
// repeated names and to place the commas. It holds views, so the names must stay valid until the
// visit of the record is over.
class TextFieldWriter final : public FieldList {
public:
    TextFieldWriter(Mode mode, std::string& out) : mode_(mode), out_(out) {}

private:
    void Visit(std::string_view name, ValueRef value) override {
        if (!Handles(mode_, value.ops)) return;
        // a repeated key keeps its first value, as in the tree
        for (std::string_view seen : names_)
            if (seen == name) return;
        names_.push_back(name);
        // The current name is already in the list, so the comma starts with the second field
        // written. Fields skipped above are not counted and leave no stray comma.
        if (names_.size() > 1) out_ += ',';
        AppendString(name, out_);
        out_ += ':';
        AppendValue(mode_, value, out_);
    }
    Mode mode_;
    std::string& out_;
    std::vector<std::string_view> names_;
};

void AppendValue(Mode mode, ValueRef v, std::string& out) {
    switch (v.ops->kind) {
        case Kind::Bool: out += As<bool>(v) ? "true" : "false"; return;
        case Kind::Int32: AppendInteger(As<int32_t>(v), out); return;
        case Kind::Int64: AppendInteger(As<int64_t>(v), out); return;
        case Kind::UInt8: AppendInteger(static_cast<unsigned>(As<uint8_t>(v)), out); return;
        // Floating-point numbers go through the tree's writer, so their digits are the same on
        // both writing paths.
        case Kind::Float: out += Dump(FloatValue(As<float>(v))); return;
        case Kind::Double: out += Dump(Value(As<double>(v))); return;
        case Kind::String: AppendString(As<std::string>(v), out); return;
        case Kind::DateTime: {
            const auto& dt = As<DateTimeOffset>(v);
            if (!dt.text.empty()) return AppendString(dt.text, out);
            return AppendString(DateTimeOffset::FromParts(dt.unixMillis, dt.offsetMinutes, dt.hasOffset).text, out);
        }
        case Kind::Record: {
            out += '{';
            TextFieldWriter writer(mode, out);
            v.ops->fields(v.ptr, writer);
            out += '}';
            return;
        }
        case Kind::Optional:
            if (v.ops->size(v.ptr) == 0) {
                out += mode == Mode::Simple && v.ops->inner->kind == Kind::String ? "\"\"" : "null";
                return;
            }
            return AppendValue(mode, v.ops->at(v.ptr, 0), out);
        case Kind::List: {
            out += '[';
            const std::size_t n = v.ops->size(v.ptr);
            for (std::size_t i = 0; i < n; ++i) {
                if (i > 0) out += ',';
                AppendValue(mode, v.ops->at(v.ptr, i), out);
            }
            out += ']';
            return;
        }
        case Kind::Map: {
            // Repeated keys are looked for before the opening brace goes out, because text already
            // appended is not taken back.
            const std::size_t n = v.ops->size(v.ptr);
            // a repeated key: the tree keeps the last value at the first place
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (v.ops->keyAt(v.ptr, i) == v.ops->keyAt(v.ptr, j)) {
                        out += Dump(ToJson(mode, v));
                        return;
                    }
            out += '{';
            for (std::size_t i = 0; i < n; ++i) {
                if (i > 0) out += ',';
                AppendString(v.ops->keyAt(v.ptr, i), out);
                out += ':';
                AppendValue(mode, v.ops->at(v.ptr, i), out);
            }
            out += '}';
            return;
        }
    }
    // A kind outside the switch is written as null, just as ToJson returns an empty Value for it.
    out += "null";
}

// ---- reading ----

const char* JsonTypeName(const Value& j) {
    switch (j.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return "bool";
        case Value::value_t::string: return "string";
        case Value::value_t::object: return "object";
        case Value::value_t::array: return "array";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return "integer";
        case Value::value_t::number_float: return "number";
        default: return "other";
    }
}

bool IsIntegerKind(Kind k) { return k == Kind::Int32 || k == Kind::Int64 || k == Kind::UInt8; }

// Messages name the type inside an optional, as that is what the text should have held.
const ValueOps* Unwrapped(const ValueOps* ops) {
    while (ops->kind == Kind::Optional) ops = ops->inner;
    return ops;
}

// Stores j only if it is an integer within the range of I: for a UInt8, 255 fits while 256 and -1
// do not. A number with a fraction or an exponent is refused, even 1.0.
template <class I>
bool ReadInteger(const Value& j, ValueRef v) {
    // The unsigned case comes first because is_number_integer is true for unsigned numbers too,
    // and one above the int64_t maximum would come out wrong through get<int64_t>.
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
        As<I>(v) = static_cast<I>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto s = j.get<int64_t>();
        if (s < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            s > static_cast<int64_t>(std::numeric_limits<I>::max())) {
            return false;
        }
        As<I>(v) = static_cast<I>(s);
        return true;
    }
    return false;
}

// Fits a JSON tree into an existing value. Read reports a mismatch to its caller, while ReadOrWarn
// turns it into a warning; fields and elements go through the latter, so one bad value does not
// fail the record or list around it. The path and the warning count are shared by the whole
// recursive read, so one Reader serves one document.
class Reader {
public:
    explicit Reader(Mode mode) : mode_(mode) {}

    // False when `j` does not fit `v`; `v` is then as it was.
    bool Read(const Value& j, ValueRef v) {
        // Null, or a kind the mode does not handle, counts as fitting and changes nothing. An
        // optional that already holds a value therefore keeps it when the text says null.
        if (j.is_null() || !Handles(mode_, v.ops)) return true;
        switch (v.ops->kind) {
            case Kind::Bool:
                if (!j.is_boolean()) return false;
                As<bool>(v) = j.get<bool>();
                return true;
            case Kind::Int32: return ReadInteger<int32_t>(j, v);
            case Kind::Int64: return ReadInteger<int64_t>(j, v);
            case Kind::UInt8: return ReadInteger<uint8_t>(j, v);
            case Kind::Float: {
                if (!j.is_number()) return false;
                const double d = j.get<double>();
                // A finite number such as 1e39 is refused, since converting a double beyond
                // float's range is undefined.
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
                As<float>(v) = static_cast<float>(d);
                return true;
            }
            case Kind::Double:
                if (!j.is_number()) return false;
                As<double>(v) = j.get<double>();
                return true;
            case Kind::String:
                if (!j.is_string()) return false;
                As<std::string>(v) = j.get_ref<const std::string&>();
                return true;
            case Kind::DateTime: {
                if (!j.is_string()) return false;
                auto parsed = DateTimeOffset::Parse(j.get_ref<const std::string&>());
                if (!parsed) return false;
                As<DateTimeOffset>(v) = std::move(*parsed);
                return true;
            }
            case Kind::Record: {
                if (!j.is_object()) return false;
                FieldReader fields(*this, j);
                v.ops->fields(v.ptr, fields);
                return true;
            }
            case Kind::Optional: {
                // An empty optional needs an element to read into, so one is added first and
                // removed again if the read fails. One that was already filled is read in place
                // and is not cleared on failure.
                const bool wasEmpty = v.ops->size(v.ptr) == 0;
                if (wasEmpty) v.ops->append(v.ptr, std::string());
                if (Read(j, v.ops->at(v.ptr, 0))) return true;
                if (wasEmpty) v.ops->clear(v.ptr);
                return false;
            }
            case Kind::List: {
                if (!j.is_array()) return false;
                // Cleared only once the type is known to match, so a wrong type leaves the old
                // elements. After that the new list replaces them and is not merged.
                v.ops->clear(v.ptr);
                std::size_t i = 0;
                for (const auto& element : j) {
                    const std::size_t mark = EnterIndex(i++);
                    // The element is appended before it is read, so one that does not fit stays in
                    // the list with its default. In [1,"x",3] read as integers, the 3 is still the
                    // third element.
                    ReadOrWarn(element, v.ops->append(v.ptr, std::string()));
                    Leave(mark);
                }
                return true;
            }
            case Kind::Map: {
                if (!j.is_object()) return false;
                v.ops->clear(v.ptr);
                // Entries are named by position: keys can be player names.
                std::size_t i = 0;
                for (const auto& entry : j.items()) {
                    const std::size_t mark = EnterIndex(i++);
                    // The key is entered even if its value does not fit; the entry then has the
                    // default value.
                    ReadOrWarn(entry.value(), v.ops->append(v.ptr, std::string(entry.key())));
                    Leave(mark);
                }
                return true;
            }
        }
        return false;
    }

    void ReadOrWarn(const Value& j, ValueRef v) {
        if (Read(j, v)) return;
        // a long list of wrong rows gives a few lines, then a count
        if (++warnings_ > kWarningLines) return;
        const ValueOps* want = Unwrapped(v.ops);
        // Read refuses an integer for an integer kind, or a number for a float, only because of
        // its size, so the range must be the reason here.
        const bool outOfRange = (IsIntegerKind(want->kind) && j.is_number_integer()) ||
                                (want->kind == Kind::Float && j.is_number());
        const bool badDate = want->kind == Kind::DateTime && j.is_string();
        std::string why = outOfRange ? "a number out of its range"
                          : badDate  ? "a string that is not an ISO-8601 date-time"
                                     : std::string(JsonTypeName(j));
        engine::Log::Warning("json: " + (path_.empty() ? std::string("value") : path_) + " expects " +
                             want->typeName + " but got " + why + "; kept its default");
    }

    // Enter methods extend the path, as in "rows[2].name", and return its former length. Leave
    // cuts it back to that length, so the calls must be nested in pairs.
    std::size_t EnterField(std::string_view name) {
        const std::size_t mark = path_.size();
        if (!path_.empty()) path_ += '.';
        path_ += name;
        return mark;
    }
    std::size_t EnterIndex(std::size_t i) {
        const std::size_t mark = path_.size();
        path_ += '[';
        path_ += std::to_string(i);
        path_ += ']';
        return mark;
    }
    void Leave(std::size_t mark) { path_.resize(mark); }

    // The warnings left out after the first few, as one line.
    void ReportSkippedWarnings() const {
        // With 8 misfits, 5 have their own line and this one reports 3 more.
        if (warnings_ > kWarningLines)
            engine::Log::Warning("json: " + std::to_string(warnings_ - kWarningLines) +
                                 " more values kept their default");
    }

private:
    static constexpr std::size_t kWarningLines = 5;

    // Looks up each field of the record by name in the JSON object. A field without a key keeps
    // its value silently, and keys that no field asks for are ignored.
    class FieldReader final : public FieldList {
    public:
        FieldReader(Reader& reader, const Value& object) : reader_(reader), object_(object) {}

    private:
        void Visit(std::string_view name, ValueRef value) override {
            const auto it = object_.find(name);
            if (it == object_.end()) return;
            const std::size_t mark = reader_.EnterField(name);
            reader_.ReadOrWarn(*it, value);
            reader_.Leave(mark);
        }
        Reader& reader_;
        const Value& object_;
    };

    Mode mode_;
    std::string path_;
    std::size_t warnings_ = 0;
};

// Empty or blank text gets its own message, as a byte position would say little about it.
ReadResult ParseError(const Value::parse_error& e, std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return ReadResult::Failure("empty text");
    return ReadResult::Failure("malformed JSON at byte " + std::to_string(e.byte));
}

constexpr std::string_view kSpace = " \t\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text every reader parses: one byte-order mark at the start is skipped.
// A NUL anywhere is malformed: the JSON library would take it for the end of
// the text and ignore whatever follows.
ReadResult Prepare(std::string_view& text) {
    std::size_t skipped = 0;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        skipped = kByteOrderMark.size();
        // the library would skip a second one
        if (text.starts_with(kByteOrderMark))
            return ReadResult::Failure("malformed JSON at byte " + std::to_string(skipped + 1));
    }
    // Positions count from 1 and include the byte-order mark, so a NUL right after the mark is
    // byte 4.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return ReadResult::Failure("malformed JSON at byte " + std::to_string(skipped + nul + 1));
    return ReadResult{};
}

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Runs parse and turns what it throws into a failed result. The handler for parse_error has to
// stand first, since that type derives from std::exception as well. The text is used only to
// choose the message.
template <class F>
ReadResult Guarded(std::string_view text, F&& parse) {
    try {
        parse();
        return ReadResult{};
    } catch (const Value::parse_error& e) {
        return ParseError(e, text);
    } catch (const std::exception&) {
        return ReadResult::Failure("unreadable JSON");
    }
}

// Logs a failure and hands the result on. Parse and FromValue do not log their failures
// themselves, so each one is logged once, by the caller that wraps it.
ReadResult Logged(ReadResult r) {
    if (!r.ok) engine::Log::Warning("json: " + r.error);
    return r;
}

// Splits "a.b" into "a" and "b". The keys are views into path, and an empty path gives one empty
// key.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> keys;
    while (true) {
        const std::size_t dot = path.find('.');
        keys.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return keys;
}

}  // namespace

ReadResult Parse(std::string_view text, Value& out) {
    if (ReadResult r = Prepare(text); !r) return r;
    // Parsed into a local first, so out keeps its old value when the text is malformed.
    Value parsed;
    ReadResult r = Guarded(text, [&] { parsed = Value::parse(text.begin(), text.end()); });
    if (r.ok) out = std::move(parsed);
    return r;
}

std::string Dump(const Value& value) {
    // An indent of -1 gives compact text on one line. The replace handler puts U+FFFD for bad
    // UTF-8, where the library's default would throw.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

namespace detail {

Value ToValue(Mode mode, ValueRef value) {
    return ToJson(mode, value);
}

ReadResult FromValue(Mode mode, const Value& source, ValueRef out) {
    if (mode == Mode::Simple) {
        if (out.ops->kind != Kind::Record) return ReadResult::Failure("the simple reader reads objects into records only");
        if (source.is_array()) return ReadResult::Failure("the simple reader cannot read a bare array");
    }
    // Reader would accept null and change nothing, so a null document has to be caught here. Only
    // an optional can stand for it.
    if (source.is_null() && out.ops->kind != Kind::Optional) return ReadResult::Failure("the text is null");
    Reader reader(mode);
    const bool fits = reader.Read(source, out);
    reader.ReportSkippedWarnings();
    // This fails only if the outermost type is wrong. Misfits further down were just warnings, so
    // success does not mean that each field was filled.
    if (!fits) {
        return ReadResult::Failure(std::string("expected ") + Unwrapped(out.ops)->typeName + " but the text is " +
                                   (source.is_number() ? "a number" : JsonTypeName(source)));
    }
    return ReadResult{};
}

ReadResult Read(Mode mode, std::string_view text, ValueRef out) {
    Value root;
    if (ReadResult r = Parse(text, root); !r) return Logged(std::move(r));
    return Logged(FromValue(mode, root, out));
}

std::string Write(Mode mode, ValueRef value) {
    std::string out;
    AppendValue(mode, value, out);
    return out;
}

// Reads the one value at a dotted path, without keeping the rest of the document. Success does not
// mean the value was found: a missing key, or a value of the wrong type, leaves out as it was.
// Failure means malformed text or a root that is not an object.
ReadResult Peek(std::string_view text, std::string_view path, ValueRef out) {
    const std::vector<std::string_view> keys = SplitPath(path);
    // Keys met so far on each level; a sibling of the path is dropped while parsing.
    std::vector<std::string> chain;
    auto keep = [&](int depth, Value::parse_event_t event, Value& parsed) {
        if (event != Value::parse_event_t::key || depth < 1) return true;
        // The root object's keys come with depth 1 and are level 0. For the path "a.b", a root key
        // "x" is dropped with its value, "a" is kept, and inside "a" only "b" is.
        const auto level = static_cast<std::size_t>(depth - 1);
        if (chain.size() <= level) chain.resize(level + 1);
        chain[level] = parsed.get<std::string>();
        // Deeper than the path lies the wanted value itself, which is kept whole.
        if (level >= keys.size()) return true;
        // A key is compared only if the levels above it match the path. For others the answer does
        // not matter, as the walk below does not reach them.
        for (std::size_t l = 0; l < level; ++l) {
            if (chain[l] != keys[l]) return true;
        }
        return chain[level] == keys[level];
    };
    Value root;
    if (ReadResult r = Prepare(text); !r) return Logged(std::move(r));
    if (ReadResult r = Guarded(text, [&] { root = Value::parse(text.begin(), text.end(), keep); }); !r) {
        return Logged(std::move(r));
    }
    if (!root.is_object()) return Logged(ReadResult::Failure("expected a JSON object"));

    const Value* at = &root;
    for (std::string_view key : keys) {
        // A value on the way that is not an object is treated like a missing key.
        if (!at->is_object()) return ReadResult{};
        const auto it = at->find(key);
        if (it == at->end()) return ReadResult{};
        at = &*it;
    }
    Reader reader(Mode::Simple);
    // Entered so that a warning names the full path. It is never left, as this reader handles just
    // the one value.
    reader.EnterField(path);
    reader.ReadOrWarn(*at, out);
    reader.ReportSkippedWarnings();
    return ReadResult{};
}

}  // namespace detail

std::optional<std::string> PeekString(std::string_view text, std::string_view path) {
    std::optional<std::string> value;
    // An absent key, a null and a value that is not a string all leave value empty, so the caller
    // gets nullopt for them as for bad text.
    if (!detail::Peek(text, path, Ref(value))) return std::nullopt;
    return value;
}

// Wraps a bare array in an object, which the simple reader needs: [1,2] becomes {"result":[1,2]}.
// Gives an empty string for anything else.
std::string FixJson(std::string_view data) {
    // Only one whole array is wrapped: pasting anything else into the
    // wrapper could make a text the reader takes ("[],\"result\":[...]").
    std::string_view text = data;
    bool oneArray = Prepare(text).ok;
    text = Trim(text);
    // accept takes the text only if it is one complete JSON value, so together with the leading
    // bracket it must be a single array.
    oneArray = oneArray && text.starts_with('[') && Value::accept(text.begin(), text.end());
    if (!oneArray) {
        engine::Log::Warning("json: not one JSON array, nothing to wrap");
        return {};
    }
    std::string out = "{\"result\":";
    out += text;
    out += '}';
    return out;
}

// Returns the text of an array's only element, so [ {"a":1} ] gives {"a":1}. It is cut from the
// input and not dumped again, which keeps its number spelling and inner spacing. An array with no
// element or several gives nullopt.
std::optional<std::string> FixJson2(std::string_view data) {
    Value parsed;
    if (!Logged(Parse(data, parsed))) return std::nullopt;
    if (!parsed.is_array() || parsed.size() != 1) return std::nullopt;
    // A valid one-element array: the element is what lies between its brackets.
    std::string_view array = data;
    (void)Prepare(array);
    // The outer Trim puts the brackets at both ends, so substr removes exactly them; the inner one
    // drops the space around the element.
    array = Trim(array);
    return std::string(Trim(array.substr(1, array.size() - 2)));
}

}  // namespace json
