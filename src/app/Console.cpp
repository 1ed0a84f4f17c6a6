#include "app/Console.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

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

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The next word, or a "double-quoted" run that may hold spaces.
std::optional<std::string> NextToken(std::string_view& rest) {
    rest = TrimView(rest);
    if (rest.empty()) return std::nullopt;
    if (rest.front() == '"') {
        auto close = rest.find('"', 1);
        if (close != std::string_view::npos) {
            std::string token(rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
            return token;
        }
    }
    auto end = rest.find_first_of(" \t");
    std::string token(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return token;
}

// Quotes around the whole of a text are dropped.
std::string Unquote(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// The rest of the line as one text.
std::string RestText(std::string_view rest) { return Unquote(TrimView(rest)); }

std::optional<double> ParseNumber(std::string_view s) {
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view s) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

json Ok() { return json{{"ok", true}}; }
json Fail(std::string error) { return json{{"ok", false}, {"error", std::move(error)}}; }

std::vector<engine::SceneData*> SearchedScenes() {
    std::vector<engine::SceneData*> out;
    for (auto& scene : engine::SceneManager::LoadedScenes())
        if (auto* data = scene.Data()) out.push_back(data);
    out.push_back(&engine::SceneManager::Kept());
    return out;
}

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
    if (index == parts.size()) return object;
    for (auto& child : object->children())
        if (!child->IsDestroyed() && child->name() == parts[index])
            if (auto* found = Match(child.get(), parts, index + 1)) return found;
    return nullptr;
}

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
    if (prefs.GetString(key, kA) != kA || prefs.GetString(key, kB) != kB) return "string";
    if (prefs.GetInt(key, INT_MIN) == prefs.GetInt(key, INT_MAX)) return "int";
    return "float";
}

// Why a click did not reach the widget; nothing when it did.
std::optional<json> ClickRefusal(const engine::ui::ClickResult& result, const GameObject& object) {
    if (!result.active) return Fail("not active: '" + object.Path() + "'");
    if (!result.interactable) return Fail("not interactable: '" + object.Path() + "'");
    return std::nullopt;
}

std::string DescribedText(GameObject* object) {
    if (!object) return {};
    return engine::ui::Describe(*object).text.value_or("");
}

}  // namespace

Console::Console(engine::Engine& engine) : engine_(engine) {}

GameObject* Console::Resolve(std::string_view path) {
    if (path.empty()) return nullptr;
    auto parts = SplitPath(path);
    for (auto* scene : SearchedScenes())
        for (auto& root : scene->roots)
            if (!root->IsDestroyed() && root->name() == parts[0])
                if (auto* found = Match(root.get(), parts, 1)) return found;
    return nullptr;
}

std::string Console::Execute(std::string_view line) {
    json answer;
    std::string_view rest = line;
    auto command = NextToken(rest).value_or("");
    auto needObject = [&](std::optional<std::string> path, GameObject*& object) -> std::optional<json> {
        if (!path) return Fail("missing path");
        object = Resolve(*path);
        if (!object) return Fail("no object at '" + *path + "'");
        return std::nullopt;
    };
    // A trailing number of seconds, when what stays before it is not empty.
    auto waitSeconds = [&](std::string& text) -> double {
        auto space = text.find_last_of(" \t");
        if (space != std::string::npos)
            if (auto n = ParseNumber(std::string_view(text).substr(space + 1))) {
                text = std::string(TrimView(std::string_view(text).substr(0, space)));
                return *n;
            }
        return defaultWaitSeconds;
    };

    try {
        if (command.empty()) {
            answer = Fail("empty command");
        } else if (command == "scenes") {
            json names = json::array();
            for (auto& scene : engine::SceneManager::LoadedScenes()) names.push_back(scene.name());
            answer = Ok();
            answer["scenes"] = std::move(names);
            answer["active"] = engine::SceneManager::GetActiveScene().name();
        } else if (command == "tree") {
            auto path = NextToken(rest);
            if (path) {
                auto* object = Resolve(*path);
                answer = object ? Ok() : Fail("no object at '" + *path + "'");
                if (object) answer["tree"] = Node(*object);
            } else {
                json roots = json::array();
                for (auto* scene : SearchedScenes())
                    for (auto& root : scene->roots) {
                        if (root->IsDestroyed()) continue;
                        auto node = Node(*root);
                        node["scene"] = scene->name();
                        roots.push_back(std::move(node));
                    }
                answer = Ok();
                answer["tree"] = std::move(roots);
            }
        } else if (command == "find") {
            auto name = RestText(rest);
            if (name.empty()) {
                answer = Fail("missing name");
            } else {
                json paths = json::array();
                for (auto* scene : SearchedScenes())
                    for (auto& root : scene->roots)
                        root->VisitSubtree(true, [&](const GameObject& o) {
                            if (o.name() == name && !o.IsDestroyed()) paths.push_back(o.Path());
                            return true;
                        });
                answer = Ok();
                answer["paths"] = std::move(paths);
            }
        } else if (command == "click") {
            GameObject* object = nullptr;
            if (auto error = needObject(NextToken(rest), object)) {
                answer = *error;
            } else {
                auto result = engine::ui::EventSystem::Click(object);
                if (auto refusal = ClickRefusal(result, *object))
                    answer = *refusal;
                else if (!result.clicked)
                    answer = Fail("nothing to click at '" + object->Path() + "'");
                else {
                    answer = Ok();
                    if (result.coveredAtCentre) answer["covered"] = true;
                }
            }
        } else if (command == "type" || command == "submit") {
            GameObject* object = nullptr;
            if (auto error = needObject(NextToken(rest), object)) {
                answer = *error;
            } else if (auto* field = object->GetComponent<engine::ui::InputField>(); !field) {
                answer = Fail("not an input field: '" + object->Path() + "'");
            } else if (!object->activeInHierarchy()) {
                answer = Fail("not active: '" + object->Path() + "'");
            } else if (command == "type") {
                if (!field->IsInteractable() || field->readOnly) {
                    answer = Fail("not interactable: '" + object->Path() + "'");
                } else {
                    // the text is the rest of the line as typed, spaces included
                    auto text = std::string(TrimView(rest));
                    field->SetTextFromUser(text);
                    answer = Ok();
                    answer["text"] = field->text();
                }
            } else {
                field->Submit();
                answer = Ok();
            }
        } else if (command == "toggle") {
            GameObject* object = nullptr;
            auto path = NextToken(rest);
            auto state = NextToken(rest);
            if (auto error = needObject(path, object)) {
                answer = *error;
            } else if (auto* toggle = object->GetComponent<engine::ui::Toggle>(); !toggle) {
                answer = Fail("not a toggle: '" + object->Path() + "'");
            } else if (!state || (*state != "on" && *state != "off")) {
                answer = Fail("toggle takes on or off");
            } else {
                bool want = *state == "on";
                std::optional<json> error;
                if (toggle->isOn() != want) error = ClickRefusal(engine::ui::EventSystem::Click(object), *object);
                answer = error ? *error : Ok();
                if (!error) answer["isOn"] = toggle->isOn();
            }
        } else if (command == "tap") {
            auto x = NextToken(rest), y = NextToken(rest);
            auto px = x ? ParseNumber(*x) : std::nullopt, py = y ? ParseNumber(*y) : std::nullopt;
            if (!px || !py) {
                answer = Fail("tap takes two numbers: X Y");
            } else {
                auto* hit = engine::ui::EventSystem::Tap(static_cast<float>(*px), static_cast<float>(*py));
                answer = Ok();
                answer["hit"] = hit ? json(hit->Path()) : json(nullptr);
            }
        } else if (command == "drag") {
            // a press at the first point, moves along the path, the release at the last
            std::vector<float> coords;
            bool bad = false;
            while (auto token = NextToken(rest)) {
                auto n = ParseNumber(*token);
                if (!n) {
                    bad = true;
                    break;
                }
                coords.push_back(static_cast<float>(*n));
            }
            if (bad || coords.size() < 4 || coords.size() % 2 != 0) {
                answer = Fail("drag takes two points or more: X1 Y1 X2 Y2 ...");
            } else {
                using engine::ui::EventSystem;
                auto* hit = EventSystem::RaycastAt(coords[0], coords[1]);
                EventSystem::PointerDown(coords[0], coords[1]);
                constexpr int kStepsPerSegment = 8;
                for (std::size_t i = 2; i + 1 < coords.size(); i += 2)
                    for (int step = 1; step <= kStepsPerSegment; ++step) {
                        const float t = static_cast<float>(step) / kStepsPerSegment;
                        EventSystem::PointerMove(coords[i - 2] + (coords[i] - coords[i - 2]) * t,
                                                 coords[i - 1] + (coords[i + 1] - coords[i - 1]) * t);
                    }
                EventSystem::PointerUp(coords[coords.size() - 2], coords.back());
                answer = Ok();
                answer["hit"] = hit ? json(hit->Path()) : json(nullptr);
            }
        } else if (command == "wait") {
            auto what = NextToken(rest).value_or("");
            std::string args(TrimView(rest));
            std::function<bool()> holds;
            std::function<json()> lastSeen;
            std::string description;
            double seconds = defaultWaitSeconds;
            bool usage = false;
            if (what == "scene") {
                seconds = waitSeconds(args);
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
                    seconds = waitSeconds(tail);
                    auto needle = Unquote(tail);
                    description = "text '" + needle + "' at '" + path + "'";
                    holds = [path, needle] {
                        auto* o = Resolve(path);
                        return o && DescribedText(o).find(needle) != std::string::npos;
                    };
                    lastSeen = [path] {
                        auto* o = Resolve(path);
                        return o ? json(DescribedText(o)) : json(nullptr);
                    };
                } else {
                    if (!tail.empty()) {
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
            if (usage || seconds < 0) {
                answer = Fail("wait takes: scene NAME [SECONDS] | text PATH SUBSTRING [SECONDS] | active PATH [SECONDS]");
            } else if (engine_.RunUntil(holds, seconds)) {
                answer = Ok();
            } else {
                answer = Fail("timed out waiting for " + description);
                if (lastSeen) answer["text"] = lastSeen();
            }
        } else if (command == "advance") {
            auto token = NextToken(rest);
            auto seconds = token ? ParseNumber(*token) : std::nullopt;
            if (!seconds || *seconds < 0) {
                answer = Fail("advance takes a number of seconds");
            } else {
                if (engine_.virtualClock())
                    engine_.Advance(*seconds);
                else
                    engine_.RunUntil([] { return false; }, *seconds);
                answer = Ok();
                answer["time"] = engine::Time::time;
            }
        } else if (command == "pref") {
            auto verb = NextToken(rest).value_or("");
            auto key = NextToken(rest);
            auto& prefs = engine::PlayerPrefs::Current();
            if (!key) {
                answer = Fail("pref takes: get KEY | set KEY VALUE | setint KEY N | setfloat KEY X");
            } else if (verb == "get") {
                answer = Ok();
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
                if (!type.empty()) answer["type"] = type;
            } else if (verb == "set" || verb == "setint" || verb == "setfloat") {
                auto value = std::string(TrimView(rest));
                std::string type = verb == "setint" ? "int" : verb == "setfloat" ? "float" : "string";
                // plain set keeps the type the key already holds
                if (verb == "set")
                    if (auto stored = StoredType(prefs, *key); !stored.empty()) type = stored;
                auto number = ParseNumber(value);
                auto integer = ParseInt(value);
                if (type == "int" && !integer) {
                    answer = Fail("'" + *key + "' holds a whole number, got '" + value + "'");
                } else if (type == "float" && !number) {
                    answer = Fail("'" + *key + "' holds a number, got '" + value + "'");
                } else {
                    if (type == "int")
                        prefs.SetInt(*key, *integer);
                    else if (type == "float")
                        prefs.SetFloat(*key, static_cast<float>(*number));
                    else
                        prefs.SetString(*key, value);
                    answer = Ok();
                    answer["type"] = type;
                }
            } else {
                answer = Fail("pref takes: get KEY | set KEY VALUE | setint KEY N | setfloat KEY X");
            }
        } else if (command == "log") {
            answer = Ok();
            answer["lines"] = engine::Log::TakeLines();
        } else if (command == "screenshot") {
            auto file = RestText(rest);
            if (!screenshot) {
                answer = Fail("no renderer");
            } else if (file.empty()) {
                answer = Fail("screenshot takes a file");
            } else if (auto error = screenshot(file); !error.empty()) {
                answer = Fail(error);
            } else {
                answer = Ok();
            }
        } else if (command == "quit") {
            quit_ = true;
            answer = Ok();
        } else {
            answer = Fail("unknown command '" + command + "'");
        }
    } catch (const std::exception& e) {
        // a fault in game code answers the command; the game goes on
        engine::Log::Error("console command '" + command + "' failed: " + e.what());
        answer = Fail(std::string("command failed: ") + e.what());
    }
    return ::json::Dump(answer);
}

}  // namespace app
