#pragma once
// The automation console: one command line in, one JSON line out. The
// executable feeds it standard input; tests can feed it lines directly.
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

class Console {
public:
    explicit Console(engine::Engine& engine);

    // Runs one command; the answer is a JSON object on one line (no newline).
    std::string Execute(std::string_view line);
    // `quit` was run.
    bool quitRequested() const { return quit_; }

    // Seconds a wait gives up after unless the command says otherwise.
    double defaultWaitSeconds = 10;
    // Takes a screenshot into a file; empty answer on success, else the
    // error. Unset: there is no renderer.
    std::function<std::string(const std::string& file)> screenshot;

    // The object at a path of names joined with "/", the first a root object
    // of a loaded scene or of the kept objects; null when there is none.
    static engine::GameObject* Resolve(std::string_view path);

private:
    struct Commands;  // the table of commands and their handlers
    friend struct Commands;

    engine::Engine& engine_;
    bool quit_ = false;
};

}  // namespace app
