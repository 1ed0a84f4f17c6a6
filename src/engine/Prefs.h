#pragma once
// Stored preferences: a small key-value store (int, float, string) in an
// SQLite file in the game's data folder. Every set is committed at once, so
// a value survives the process dying right after it was set. A key stored as
// one type and read as another gives the caller's default.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Opens (and creates, with its folder) the store at path; ":memory:" is a
    // store that lives only as long as the object. nullptr (logged) when the
    // file cannot be opened.
    static std::unique_ptr<Prefs> Open(const std::string& path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Everything is already committed; this only folds the write-ahead log
    // into the main file.
    void Save();

    const std::string& Path() const;

private:
    struct Impl;
    explicit Prefs(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The game's preferences: the current store, in memory until the app opens
// the file in its data folder.
class PlayerPrefs {
public:
    // Switches to the store at path; false (logged) keeps the current one.
    static bool Open(const std::string& path);
    // Switches to a fresh in-memory store.
    static void UseMemory();
    static Prefs& Current();

    static void SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
    static int GetInt(std::string_view key, int defaultValue = 0) { return Current().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Current().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Current().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }
    static void Save() { Current().Save(); }
};

}  // namespace engine
