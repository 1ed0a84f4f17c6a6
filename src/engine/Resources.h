#pragma once
// Resources of the app, loaded by path relative to the data folder
// ("Ruby/ruby0", "Sound/menu.wav"). A path without an extension finds the file
// with the kind's usual one. Headless nothing is decoded: a picture is its
// file and size (read from the PNG header), a clip its file and duration.
//
// A missing resource gives an empty result and one log line. Paths may come
// from outside input (the console): anything that could leave the data folder
// is refused the same way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"
#include "engine/Sprite.h"

namespace engine {

struct ImageSize {
    int width = 0;
    int height = 0;
};

class Resources {
public:
    // The data folder ("data" in the working directory until set).
    static void SetRoot(std::string dir);
    static const std::string& Root();

    // Relative, not empty, no "..", no backslash, no NUL.
    static bool IsSafePath(std::string_view path);
    // A resource of any kind is there (an unsafe path is logged and false).
    static bool Exists(std::string_view path);

    // The whole picture; empty when missing or not a PNG.
    static Sprite LoadSprite(std::string_view path);
    // Tiles of tileWidth x tileHeight in reading order: top row first, left
    // to right; columns = width / tileWidth, rows = height / tileHeight (rounded
    // down). Each tile's rectangle has its origin at the texture's top-left
    // (see TextureBottomUpY for the other convention) and its pivot at the centre.
    static std::vector<Sprite> LoadSheet(std::string_view path, int tileWidth, int tileHeight);
    static std::vector<Sprite> CutSheet(const Sprite& texture, int tileWidth, int tileHeight);

    // A clip (WAV or OGG); an empty clip (no path, duration 0) when missing.
    static AudioClipRef LoadClip(std::string_view path);
    // A text file's bytes; nullopt when missing.
    static std::optional<std::string> LoadText(std::string_view path);
};

// A tile's bottom edge in the bottom-up convention of texture coordinates
// (the top row of a 900 pixel high texture cut in 100 pixel tiles is at 800).
int TextureBottomUpY(const Sprite& tile, const Sprite& texture);

// Width and height from a PNG file's header; nullopt when it is not a PNG.
std::optional<ImageSize> ReadPngSize(const std::string& file);
// Seconds of a PCM WAV or an Ogg Vorbis file; nullopt when not readable.
std::optional<double> ReadAudioDuration(const std::string& file);

}  // namespace engine
