#pragma once
// Leveled logger. Every line also lands in an in-memory buffer that the
// automation console hands out with `log`. Callers pass secrets through
// Redact* before they reach a line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }

    // Lines written since the last call (oldest first), then forgotten.
    static std::vector<std::string> TakeLines();
    // Every line written since start (or the last ClearHistory), for tests.
    static std::vector<std::string> History();
    static void ClearHistory();
    static bool Contains(std::string_view needle);

    // Where lines go besides the buffer (stderr by default; tests may silence it).
    static void SetEcho(bool echo);
    static void SetMinimumLevel(LogLevel level);
};

// "https://user:secret@host/x" -> "https://user:***@host/x"; query values of
// keys that look like secrets (password, token, key, secret) become "***".
std::string RedactUrl(std::string_view url);
// A secret shown only by its length, for log lines that must mention it.
std::string RedactSecret(std::string_view secret);

}  // namespace engine
