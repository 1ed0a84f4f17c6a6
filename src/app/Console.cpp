/*
 * Turns one command line into one JSON answer: Execute takes the first token as a name, looks it
 * up in the table and passes the unread rest of the line to that handler. Handlers read arguments
 * by moving a view along this rest, so the order of reads is the order of arguments. Objects are
 * resolved from their paths afresh for each command, so no object pointer is kept from one line to
 * the next. Expected failures come back as answers with ok false and an error text; standard
 * exceptions are turned into the same form in Execute.
 */
#include "app/Console.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Describe.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "json/Value.h"

namespace app {
namespace {

using json = ::json::Value;  // "ok" first, as written
using engine::GameObject;

// The result is a view into the caller's text, so that text must outlive it.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Line ends are dropped at the back alone, where reading a line can leave them; the front
    // loses just spaces and tabs.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A "double-quoted" run at the start of s (\" and \\ inside stand for " and \);
// its text and the length it took, nullopt when s starts no closed run.
std::optional<std::pair<std::string, std::size_t>> Quoted(std::string_view s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // The length counts both quotes and any backslashes: "ab" followed by more text gives ab
        // and 4, which is where the caller goes on reading.
        if (s[i] == '"') return std::pair{std::move(text), i + 1};
        // Skips the backslash so that the character after it is added as plain text and a \" does
        // not close the run. Before any other character the backslash is kept, so "a\b" stays a\b.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
        text += s[i];
    }
    // Without a closing quote the text collected so far is dropped, and callers treat the opening
    // quote as an ordinary character.
    return std::nullopt;
}

// The next word, or a quoted run that may hold spaces. What follows it stays
// as it is, from the space that ends it.
std::optional<std::string> NextToken(std::string_view& rest) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    // A rest that holds nothing but a line end counts as no token, so a missing argument is
    // reported as missing.
    if (TrimView(rest).empty()) return std::nullopt;
    if (auto quoted = Quoted(rest)) {
        // Reading goes on right behind the closing quote, with no space needed: "a b"c yields a b
        // and then c.
        rest.remove_prefix(quoted->second);
        return std::move(quoted->first);
    }
    auto end = rest.find_first_of(" \t");
    std::string token(rest.substr(0, end));
    // The space that ended the word stays in rest. TypedText relies on this to tell the separator
    // from spaces that belong to the text.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return token;
}

// A text that is one quoted run as a whole is that run's text; any other text stays as it is.
std::string Unquote(std::string_view text) {
    // Comparing the length with the whole text keeps "a" or "b" as typed: its first run is 3
    // characters long, the text is 10.
    if (auto quoted = Quoted(text); quoted && quoted->second == text.size()) return std::move(quoted->first);
    return std::string(text);
}

// The rest of the line as one text.
std::string RestText(std::string_view rest) { return Unquote(TrimView(rest)); }

// A text to type: everything after the one space that ends the path, leading
// and trailing spaces included (only the line's end goes), or one quoted run.
std::string TypedText(std::string_view rest) {
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
    // Takes off exactly one separator, so two spaces between the path and hi type a leading space
    // and hi.
    if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return Unquote(rest);
}

// Accepts a text only when it is a number from end to end, so "3s" and the empty text give
// nullopt. from_chars also reads "inf" and "nan", which the finite check turns away before they
// can reach a duration or a coordinate.
std::optional<double> ParseNumber(std::string_view s) {
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Stricter than ParseNumber: "3.0" stops at the dot and is refused, and a value outside the range
// of int is refused rather than wrapped.
std::optional<int> ParseInt(std::string_view s) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

json Ok() { return json{{"ok", true}}; }
json Fail(std::string error) { return json{{"ok", false}, {"error", std::move(error)}}; }

// The kept objects come last, so a path that exists both there and in a loaded scene resolves to
// the loaded scene. Scenes without data are left out, and callers can use the pointers without a
// null check.
std::vector<engine::SceneData*> SearchedScenes() {
    std::vector<engine::SceneData*> out;
    for (auto& scene : engine::SceneManager::LoadedScenes())
        if (auto* data = scene.Data()) out.push_back(data);
    out.push_back(&engine::SceneManager::Kept());
    return out;
}

// There is at least one part even for an empty path, which lets Resolve read parts[0] unchecked.
// Empty names are kept: "a//b" gives a, an empty name and b. The parts are views, so the path must
// outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Depth-first over same-named siblings, so a path finds its object even when
// an earlier sibling of the same name leads nowhere.
GameObject* Match(GameObject* object, const std::vector<std::string_view>& parts, std::size_t index) {
    // index counts the names already matched, so reaching the size means that object itself is the
    // target. For "Canvas/Panel", Resolve matches Canvas and starts here with 1; the child Panel
    // is then called with 2 and returned.
    if (index == parts.size()) return object;
    for (auto& child : object->children())
        if (!child->IsDestroyed() && child->name() == parts[index])
            if (auto* found = Match(child.get(), parts, index + 1)) return found;
    return nullptr;
}

// Builds the subtree by recursion, inactive objects included. Optional properties are written just
// when Describe supplies them, so a missing field means the object has no such property, not that
// it is false or empty.
json Node(const GameObject& object) {
    auto info = engine::ui::Describe(object);
    json j{{"name", info.name}, {"kind", info.kind}, {"active", info.active}};
    if (info.interactable) j["interactable"] = *info.interactable;
    if (info.text) j["text"] = *info.text;
    if (info.isOn) j["isOn"] = *info.isOn;
    if (info.fillAmount) j["fillAmount"] = *info.fillAmount;
    json children = json::array();
    for (auto& child : object.children())
        if (!child->IsDestroyed()) children.push_back(Node(*child));
    j["children"] = std::move(children);
    return j;
}

// The store is typed and reads of another type give the default: ask with
// two defaults to tell which type the key holds. "" when absent.
std::string StoredType(const engine::Prefs& prefs, const std::string& key) {
    if (!prefs.HasKey(key)) return {};
    static const std::string kA = "\x01a", kB = "\x01b";
    // One probe would misjudge a stored string that happens to equal the default. It cannot equal
    // both defaults, so at least one of the two reads differs for a string.
    if (prefs.GetString(key, kA) != kA || prefs.GetString(key, kB) != kB) return "string";
    // A stored int answers both reads alike, even when it is INT_MIN or INT_MAX itself. A float
    // returns the two defaults, which differ.
    if (prefs.GetInt(key, INT_MIN) == prefs.GetInt(key, INT_MAX)) return "int";
    return "float";
}

// Why a click did not reach the widget; nothing when it did.
std::optional<json> ClickRefusal(const engine::ui::ClickResult& result, const GameObject& object) {
    // Inactivity is tested first, so an object that is both inactive and not interactable is
    // reported as not active.
    if (!result.active) return Fail("not active: '" + object.Path() + "'");
    if (!result.interactable) return Fail("not interactable: '" + object.Path() + "'");
    return std::nullopt;
}

// An absent object and an object without text both give the empty string; a caller that must tell
// them apart checks the pointer itself.
std::string DescribedText(GameObject* object) {
    if (!object) return {};
    return engine::ui::Describe(*object).text.value_or("");
}

}  // namespace

// One command: its name, how it is called (shown by help and in its errors),
// and its handler, which gets what follows the name.
struct Console::Commands {
    using Handler = json (*)(Console&, std::string_view args);
    // The views point at the string literals of the table. The handler is a plain function
    // pointer, so whatever state it needs comes through the Console argument.
    struct Command {
        std::string_view name;
        std::string_view usage;
        Handler run;
    };
    static const std::vector<Command>& Table();
    static const Command* Find(std::string_view name) {
        for (const auto& c : Table())
            if (c.name == name) return &c;
        return nullptr;
    }
    // Find's result is used without a null check, so name must be a command in the table, spelled
    // exactly as there.
    static json Usage(std::string_view name) { return Fail(std::string(name) + " takes: " + std::string(Find(name)->usage)); }

    // An empty result means success and a non-null object; otherwise the result is the finished
    // error answer and object must not be used. Callers therefore return the error before they
    // touch object.
    static std::optional<json> NeedObject(const std::optional<std::string>& path, GameObject*& object) {
        if (!path) return Fail("missing path");
        object = Resolve(*path);
        if (!object) return Fail("no object at '" + *path + "'");
        return std::nullopt;
    }

    static json Help(Console&, std::string_view) {
        json list = json::array();
        for (const auto& c : Table()) list.push_back(json{{"name", c.name}, {"usage", c.usage}});
        auto answer = Ok();
        answer["commands"] = std::move(list);
        return answer;
    }

    static json Scenes(Console&, std::string_view) {
        json names = json::array();
        for (auto& scene : engine::SceneManager::LoadedScenes()) names.push_back(scene.name());
        auto answer = Ok();
        answer["scenes"] = std::move(names);
        answer["active"] = engine::SceneManager::GetActiveScene().name();
        return answer;
    }

    // The shape of tree depends on the argument: one node for a path, an array of root nodes
    // without one.
    static json Tree(Console&, std::string_view rest) {
        if (auto path = NextToken(rest)) {
            auto* object = Resolve(*path);
            if (!object) return Fail("no object at '" + *path + "'");
            auto answer = Ok();
            answer["tree"] = Node(*object);
            return answer;
        }
        json roots = json::array();
        for (auto* scene : SearchedScenes())
            for (auto& root : scene->roots) {
                if (root->IsDestroyed()) continue;
                auto node = Node(*root);
                // Roots carry the name of their scene because they come from several scenes in one
                // flat list; nodes below them do not.
                node["scene"] = scene->name();
                roots.push_back(std::move(node));
            }
        auto answer = Ok();
        answer["tree"] = std::move(roots);
        return answer;
    }

    static json FindName(Console&, std::string_view rest) {
        // The whole rest is the name, so a name with spaces works without quotes.
        auto name = RestText(rest);
        // No match is still a success with an empty paths array; just a missing name is an error.
        if (name.empty()) return Fail("missing name");
        json paths = json::array();
        for (auto* scene : SearchedScenes())
            for (auto& root : scene->roots)
                root->VisitSubtree(true, [&](const GameObject& o) {
                    if (o.name() == name && !o.IsDestroyed()) paths.push_back(o.Path());
                    return true;
                });
        auto answer = Ok();
        answer["paths"] = std::move(paths);
        return answer;
    }

    // A tap at its centre would land elsewhere: pressed by nobody, as a person could not.
    static json Covered(const GameObject& object, const engine::ui::ClickResult& result) {
        // The extra fields let a script tell a covered widget from other failures, and see what
        // lies over it, without reading the error text.
        auto answer = Fail("covered: '" + object.Path() + "'");
        answer["covered"] = true;
        answer["by"] = result.coveredBy;
        return answer;
    }

    static json Click(Console&, std::string_view rest) {
        GameObject* object = nullptr;
        if (auto error = NeedObject(NextToken(rest), object)) return *error;
        auto result = engine::ui::EventSystem::Click(object);
        // The order of the checks picks the most useful reason: first the state of the object,
        // then what covers it, and last that nothing took the click.
        if (auto refusal = ClickRefusal(result, *object)) return *refusal;
        if (result.coveredAtCentre) return Covered(*object, result);
        if (!result.clicked) return Fail("nothing to click at '" + object->Path() + "'");
        return Ok();
    }

    // The input field at the path when it takes text; else the answer why not.
    static std::optional<json> NeedInput(std::string_view& rest, engine::ui::InputField*& field) {
        GameObject* object = nullptr;
        if (auto error = NeedObject(NextToken(rest), object)) return error;
        // rest has moved past the path by now, so Type can take what remains as the text.
        field = object->GetComponent<engine::ui::InputField>();
        if (!field) return Fail("not an input field: '" + object->Path() + "'");
        if (!object->activeInHierarchy()) return Fail("not active: '" + object->Path() + "'");
        return std::nullopt;
    }

    static json Type(Console&, std::string_view rest) {
        engine::ui::InputField* field = nullptr;
        if (auto error = NeedInput(rest, field)) return *error;
        if (!field->IsInteractable() || field->readOnly)
            return Fail("not interactable: '" + field->gameObject().Path() + "'");
        // The text is read back for the answer instead of echoed, so a script sees what the field
        // holds afterwards.
        field->SetTextFromUser(TypedText(rest));
        auto answer = Ok();
        answer["text"] = field->text();
        return answer;
    }

    static json Submit(Console&, std::string_view rest) {
        engine::ui::InputField* field = nullptr;
        if (auto error = NeedInput(rest, field)) return *error;
        field->Submit();
        return Ok();
    }

    static json ToggleTo(Console&, std::string_view rest) {
        GameObject* object = nullptr;
        // Both tokens are taken before either is checked, yet a bad path is reported ahead of a
        // bad state.
        auto path = NextToken(rest);
        auto state = NextToken(rest);
        if (auto error = NeedObject(path, object)) return *error;
        auto* toggle = object->GetComponent<engine::ui::Toggle>();
        if (!toggle) return Fail("not a toggle: '" + object->Path() + "'");
        if (!state || (*state != "on" && *state != "off")) return Fail("toggle takes on or off");
        bool want = *state == "on";
        // Clicks just when the state differs, which makes the command repeatable: "on" for a
        // toggle that is already on succeeds without a click, even if the toggle is covered.
        if (toggle->isOn() != want) {
            auto result = engine::ui::EventSystem::Click(object);
            if (auto refusal = ClickRefusal(result, *object)) return *refusal;
            if (result.coveredAtCentre) return Covered(*object, result);
        }
        auto answer = Ok();
        // Read from the toggle after the click, so the answer gives its real state and not the
        // requested one.
        answer["isOn"] = toggle->isOn();
        return answer;
    }

    static json Tap(Console&, std::string_view rest) {
        // The declarators are evaluated from left to right, so x gets the first token and y the
        // second.
        auto x = NextToken(rest), y = NextToken(rest);
        auto px = x ? ParseNumber(*x) : std::nullopt, py = y ? ParseNumber(*y) : std::nullopt;
        if (!px || !py) return Fail("tap takes two numbers: X Y");
        auto* hit = engine::ui::EventSystem::Tap(static_cast<float>(*px), static_cast<float>(*py));
        auto answer = Ok();
        // A tap that hits nothing is no failure: ok stays true and hit is null.
        answer["hit"] = hit ? json(hit->Path()) : json(nullptr);
        return answer;
    }

    // A press at the first point, moves along the path, the release at the last.
    static json Drag(Console&, std::string_view rest) {
        std::vector<float> coords;
        while (auto token = NextToken(rest)) {
            auto n = ParseNumber(*token);
            if (!n) return Fail("drag takes two points or more: X1 Y1 X2 Y2 ...");
            coords.push_back(static_cast<float>(*n));
        }
        // Four numbers are the two points a drag needs at least; an odd count would leave a last X
        // without its Y.
        if (coords.size() < 4 || coords.size() % 2 != 0) return Fail("drag takes two points or more: X1 Y1 X2 Y2 ...");
        using engine::ui::EventSystem;
        // Looked up before the press, because handling the press may change what lies at that
        // point.
        auto* hit = EventSystem::RaycastAt(coords[0], coords[1]);
        EventSystem::PointerDown(coords[0], coords[1]);
        constexpr int kStepsPerSegment = 8;
        // i is the index of a segment's end X, and i - 2 that of its start. For 0 0 80 0 80 40 it
        // takes the values 2 and 4, which makes 16 moves: X goes 10, 20 up to 80, then Y goes 5,
        // 10 up to 40.
        for (std::size_t i = 2; i + 1 < coords.size(); i += 2)
            for (int step = 1; step <= kStepsPerSegment; ++step) {
                const float t = static_cast<float>(step) / kStepsPerSegment;
                EventSystem::PointerMove(coords[i - 2] + (coords[i] - coords[i - 2]) * t,
                                         coords[i - 1] + (coords[i + 1] - coords[i - 1]) * t);
            }
        EventSystem::PointerUp(coords[coords.size() - 2], coords.back());
        auto answer = Ok();
        answer["hit"] = hit ? json(hit->Path()) : json(nullptr);
        return answer;
    }

    // Parses the condition into a predicate, a description for the timeout error and a limit in
    // seconds, then lets the engine run until the predicate holds or the limit passes.
    static json Wait(Console& console, std::string_view rest) {
        const double defaultSeconds = console.defaultWaitSeconds;
        // a trailing number of seconds, when what stays before it is not empty
        auto trailingSeconds = [&](std::string& text) -> double {
            // Main Menu 5 becomes Main Menu and 5 seconds, while a lone 42 has no space before it
            // and stays the text. A text that ends in a number needs quotes: Level 2 would be read
            // as Level for 2 seconds, but in "Level 2" the last word ends in a quote and is no
            // number.
            auto space = text.find_last_of(" \t");
            if (space != std::string::npos)
                if (auto n = ParseNumber(std::string_view(text).substr(space + 1))) {
                    text = std::string(TrimView(std::string_view(text).substr(0, space)));
                    return *n;
                }
            return defaultSeconds;
        };
        auto what = NextToken(rest).value_or("");
        std::string args(TrimView(rest));
        std::function<bool()> holds;
        std::function<json()> lastSeen;
        std::string description;
        double seconds = defaultSeconds;
        bool usage = false;
        if (what == "scene") {
            seconds = trailingSeconds(args);
            // Unquoting comes after the seconds are split off, since a trailing number would keep
            // the text from being one quoted run.
            auto name = Unquote(args);
            usage = name.empty();
            description = "scene '" + name + "'";
            holds = [name] { return engine::SceneManager::IsLoaded(name); };
        } else if (what == "text" || what == "active") {
            std::string_view argView = args;
            auto path = NextToken(argView).value_or("");
            std::string tail(TrimView(argView));
            usage = path.empty();
            if (what == "text") {
                seconds = trailingSeconds(tail);
                auto needle = Unquote(tail);
                description = "text '" + needle + "' at '" + path + "'";
                // The path is resolved again at each check, so the wait also covers an object that
                // appears or is replaced meanwhile. The captures are copies because the predicate
                // is kept outside this block. An empty needle is found in any text, so the wait
                // then ends as soon as the object exists.
                holds = [path, needle] {
                    auto* o = Resolve(path);
                    return o && DescribedText(o).find(needle) != std::string::npos;
                };
                // Gives the timeout answer the text found at the end: null when the object is
                // absent, an empty string when it shows no text.
                lastSeen = [path] {
                    auto* o = Resolve(path);
                    return o ? json(DescribedText(o)) : json(nullptr);
                };
            } else {
                if (!tail.empty()) {
                    // No free text comes before the seconds here, so the whole tail must be a
                    // number and anything else is a usage error.
                    auto n = ParseNumber(tail);
                    usage = usage || !n;
                    seconds = n.value_or(0);
                }
                description = "'" + path + "' to be active";
                holds = [path] {
                    auto* o = Resolve(path);
                    return o && o->activeInHierarchy();
                };
            }
        } else {
            usage = true;
        }
        // Must come before the run: for an unknown condition holds was never set, and calling it
        // would throw.
        if (usage || seconds < 0) return Usage("wait");
        if (console.engine_.RunUntil(holds, seconds)) return Ok();
        auto answer = Fail("timed out waiting for " + description);
        if (lastSeen) answer["text"] = lastSeen();
        return answer;
    }

    static json Advance(Console& console, std::string_view rest) {
        auto token = NextToken(rest);
        auto seconds = token ? ParseNumber(*token) : std::nullopt;
        if (!seconds || *seconds < 0) return Fail("advance takes a number of seconds");
        // A virtual clock is moved on by the given amount; with the real clock the engine runs
        // under a condition that is never true, so the full time has to pass.
        if (console.engine_.virtualClock()) {
            // The date clock moves with virtual time, so due dates and
            // countdowns read from it (ad timers, cooldowns) follow a script.
            engine::Clock::Advance(*seconds);
            console.engine_.Advance(*seconds);
        } else
            console.engine_.RunUntil([] { return false; }, *seconds);
        auto answer = Ok();
        answer["time"] = engine::Time::time;
        return answer;
    }

    static json Pref(Console&, std::string_view rest) {
        auto verb = NextToken(rest).value_or("");
        auto key = NextToken(rest);
        auto& prefs = engine::PlayerPrefs::Current();
        // Checked before the verb, so a missing key gives the usage whatever the verb is.
        if (!key) return Usage("pref");
        if (verb == "get") {
            auto answer = Ok();
            answer["key"] = *key;
            auto type = StoredType(prefs, *key);
            if (type.empty())
                answer["value"] = nullptr;
            else if (type == "string")
                answer["value"] = prefs.GetString(*key);
            else if (type == "int")
                answer["value"] = prefs.GetInt(*key);
            else
                answer["value"] = prefs.GetFloat(*key);
            // An absent key is answered with a null value and no type, which sets it apart from a
            // stored empty string.
            if (!type.empty()) answer["type"] = type;
            return answer;
        }
        if (verb != "set" && verb != "setint" && verb != "setfloat") return Usage("pref");
        // Inner spaces are kept, and quotes are stored as part of the value.
        auto value = std::string(TrimView(rest));
        // setint and setfloat fix the type whatever the key held before; set starts from string,
        // which applies when the key is new.
        std::string type = verb == "setint" ? "int" : verb == "setfloat" ? "float" : "string";
        // plain set keeps the type the key already holds
        if (verb == "set")
            if (auto stored = StoredType(prefs, *key); !stored.empty()) type = stored;
        // Both readings are made first and the one the type needs is checked before it is
        // dereferenced below. For a key that holds an int, 7 is stored as an int, while 7.5 is
        // refused and the old value stays.
        auto number = ParseNumber(value);
        auto integer = ParseInt(value);
        if (type == "int" && !integer) return Fail("'" + *key + "' holds a whole number, got '" + value + "'");
        if (type == "float" && !number) return Fail("'" + *key + "' holds a number, got '" + value + "'");
        if (type == "int")
            prefs.SetInt(*key, *integer);
        else if (type == "float")
            prefs.SetFloat(*key, static_cast<float>(*number));
        else
            prefs.SetString(*key, value);
        auto answer = Ok();
        answer["type"] = type;
        return answer;
    }

    static json LogLines(Console&, std::string_view) {
        auto answer = Ok();
        answer["lines"] = engine::Log::TakeLines();
        return answer;
    }

    static json Screenshot(Console& console, std::string_view rest) {
        auto file = RestText(rest);
        if (!console.screenshot) return Fail("no renderer");
        if (file.empty()) return Fail("screenshot takes a file");
        // The callback's error text becomes the answer as it is; an empty one means the file was
        // written.
        if (auto error = console.screenshot(file); !error.empty()) return Fail(error);
        return Ok();
    }

    static json Quit(Console& console, std::string_view) {
        // Just raises the flag, so this command is still answered; whoever feeds the lines ends
        // the loop after seeing quitRequested.
        console.quit_ = true;
        return Ok();
    }
};

const std::vector<Console::Commands::Command>& Console::Commands::Table() {
    // Built on first use and shared by all consoles. The order here is the order help lists. A new
    // command needs a handler above and a row here.
    static const std::vector<Command> table = {
        {"help", "", Help},
        {"scenes", "", Scenes},
        {"tree", "[PATH]", Tree},
        {"find", "NAME", FindName},
        {"click", "PATH", Click},
        {"type", "PATH TEXT", Type},
        {"submit", "PATH", Submit},
        {"toggle", "PATH on|off", ToggleTo},
        {"tap", "X Y", Tap},
        {"drag", "X1 Y1 X2 Y2 ...", Drag},
        {"wait", "scene NAME [SECONDS] | text PATH SUBSTRING [SECONDS] | active PATH [SECONDS]", Wait},
        {"advance", "SECONDS", Advance},
        {"pref", "get KEY | set KEY VALUE | setint KEY N | setfloat KEY X", Pref},
        {"log", "", LogLines},
        {"screenshot", "FILE", Screenshot},
        {"quit", "", Quit},
    };
    return table;
}

// Keeps a reference, so the engine must outlive the console.
Console::Console(engine::Engine& engine) : engine_(engine) {}

GameObject* Console::Resolve(std::string_view path) {
    if (path.empty()) return nullptr;
    auto parts = SplitPath(path);
    // Roots with the same name are tried in turn until one leads through the whole path. Inactive
    // objects are found too, which is why commands that need an active one check for it
    // themselves.
    for (auto* scene : SearchedScenes())
        for (auto& root : scene->roots)
            if (!root->IsDestroyed() && root->name() == parts[0])
                if (auto* found = Match(root.get(), parts, 1)) return found;
    return nullptr;
}

std::string Console::Execute(std::string_view line) {
    // NextToken moves this copy past the name; what is left goes to the handler.
    std::string_view rest = line;
    auto name = NextToken(rest).value_or("");
    json answer;
    try {
        if (name.empty())
            answer = Fail("empty command");
        else if (const auto* command = Commands::Find(name))
            answer = command->run(*this, rest);
        else
            answer = Fail("unknown command '" + name + "'");
    } catch (const std::exception& e) {
        // a fault in game code answers the command; the game goes on
        engine::Log::Error("console command '" + name + "' failed: " + e.what());
        answer = Fail(std::string("command failed: ") + e.what());
    }
    return ::json::Dump(answer);
}

}  // namespace app
