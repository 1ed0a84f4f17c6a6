/*
 * Maps relative resource paths to files under one root folder and reads just enough of each to
 * describe it: a picture's size, a clip's length or a text's bytes. The loaders go through
 * Resolve, which checks the path text, tries the kind's extensions in order and confirms that the
 * real file lies under the root. Loaders log a Missing result themselves but stay quiet on
 * Refused, which Resolve has already logged. Sprites that loaded are cached by the path asked for,
 * and SetRoot empties that cache.
 */
#include "engine/Resources.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <unordered_map>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string& RootDir() {
    static std::string root = "data";
    return root;
}

const std::initializer_list<const char*> kSpriteExtensions = {".png"};
// Tried in the order listed, so "Sound/menu" picks menu.wav even when menu.ogg lies beside it.
const std::initializer_list<const char*> kClipExtensions = {".wav", ".ogg"};
const std::initializer_list<const char*> kTextExtensions = {".txt", ".json", ".csv"};

// A path fit for a log line: control bytes shown as \xNN.
std::string Printable(std::string_view s) {
    std::string out;
    // Unsigned, so bytes of 0x80 and up (UTF-8 text) pass through; as negative chars they would
    // count as below 0x20.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, the x, two digits and the closing NUL.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

enum class Lookup { Found, Missing, Refused };

struct Resolved {
    Lookup status = Lookup::Missing;
    fs::path file;
};

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The file behind a resource path; a refusal is logged here, a missing file
// is left to the caller (who knows what was wanted).
Resolved Resolve(std::string_view path, std::initializer_list<std::initializer_list<const char*>> kinds) {
    Resolved r;
    if (!Resources::IsSafePath(path)) {
        Log::Warning("resource path refused (it would leave the data folder): '" + Printable(path) + "'");
        r.status = Lookup::Refused;
        return r;
    }
    fs::path root(RootDir());
    fs::path base = root / fs::path(std::string(path));
    // The path as given comes first, then the path with each extension appended: "Ruby/ruby0"
    // tries data/Ruby/ruby0, then data/Ruby/ruby0.png. Appending, not replacing, turns "a.b" into
    // "a.b.png".
    std::vector<fs::path> candidates{base};
    for (auto& kind : kinds)
        for (const char* ext : kind) candidates.push_back(fs::path(base.string() + ext));
    for (auto& candidate : candidates) {
        if (!IsFile(candidate)) continue;
        // a link inside the data folder must not lead out of it
        std::error_code ec;
        // Both sides are resolved, since the root may itself be reached through a link. With the
        // root at /app/data, a link to /app/other/a.png gives "../other/a.png", whose first part
        // ".." causes the refusal. The first candidate that exists decides; a refusal does not
        // move on to the next extension.
        auto realRoot = fs::weakly_canonical(root, ec);
        auto realFile = fs::weakly_canonical(candidate, ec);
        auto rel = realFile.lexically_relative(realRoot);
        if (ec || rel.empty() || *rel.begin() == "..") {
            Log::Warning("resource path refused (it leads out of the data folder): '" + Printable(path) + "'");
            r.status = Lookup::Refused;
            return r;
        }
        r.status = Lookup::Found;
        r.file = candidate;
        return r;
    }
    return r;
}

// "Ruby/ruby0.png" gives "ruby0". Only the last extension goes, and a leading dot is kept, so
// ".hidden" stays whole.
std::string NameOf(std::string_view path) {
    auto slash = path.find_last_of('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// Each byte is widened before shifting, because a promoted int would overflow at 0x80 << 24. Going
// byte by byte also makes the result independent of the host's byte order and alignment.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t LittleEndian32(const unsigned char* p) {
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}
std::uint64_t LittleEndian64(const unsigned char* p) {
    return (std::uint64_t(LittleEndian32(p + 4)) << 32) | LittleEndian32(p);
}

// Walks the RIFF chunks until "data" and divides its size by the byte rate from "fmt ", which must
// come earlier. At 176400 bytes per second, a data size of 352800 gives 2 seconds.
std::optional<double> WavDuration(std::ifstream& in) {
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return std::nullopt;
    if (std::string_view(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(header + 8), 4) != "WAVE")
        return std::nullopt;
    std::uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string_view id(reinterpret_cast<char*>(chunk), 4);
        std::uint32_t size = LittleEndian32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            byteRate = LittleEndian32(fmt + 8);
            // Sixteen bytes are already consumed, so the seek below skips only the rest of a
            // longer format chunk.
            size -= 16;
        } else if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            return static_cast<double>(size) / byteRate;
        }
        // RIFF pads chunks to an even length, so a chunk of 5 bytes moves the position by 6.
        in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
    return std::nullopt;
}

std::optional<double> OggDuration(std::ifstream& in) {
    // the sample rate from the first packet, the length from the last page's granule
    std::array<unsigned char, 27 + 255 + 32> first{};
    // Enough for the 27-byte page header, the longest segment table (255 entries) and the first 32
    // bytes of the packet. Shorter files are fine; got tells how much arrived.
    in.read(reinterpret_cast<char*>(first.data()), first.size());
    auto got = static_cast<std::size_t>(in.gcount());
    if (got < 28 || std::string_view(reinterpret_cast<char*>(first.data()), 4) != "OggS") return std::nullopt;
    // Byte 26 counts the segment table entries that follow the fixed header. With one entry the
    // packet starts at 28.
    std::size_t packet = 27 + first[26];
    double rate = 0;
    std::uint64_t preSkip = 0;
    if (packet + 16 <= got && std::string_view(reinterpret_cast<char*>(&first[packet]), 7) == "\x01vorbis") {
        // The rate follows the packet type (1 byte), "vorbis" (6), the version (4) and the channel
        // count (1).
        rate = LittleEndian32(&first[packet + 12]);
    } else if (packet + 12 <= got && std::string_view(reinterpret_cast<char*>(&first[packet]), 8) == "OpusHead") {
        rate = 48000;  // Opus granules count 48 kHz samples
        // Samples a decoder drops at the start; the granule counts them, so they come off the
        // length.
        preSkip = first[packet + 10] | (first[packet + 11] << 8);
    }
    if (rate <= 0) return std::nullopt;

    // A file shorter than the 314 bytes asked for leaves eof and fail set, and seeking would fail
    // without this.
    in.clear();
    in.seekg(0, std::ios::end);
    auto size = static_cast<std::streamoff>(in.tellg());
    // An Ogg page is at most 27 + 255 + 255 * 255 = 65307 bytes, so this tail reaches the start of
    // the last one.
    std::streamoff tail = std::min<std::streamoff>(size, 65536 + 27);
    std::string buf(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    if (!in.read(buf.data(), tail)) return std::nullopt;
    for (auto pos = buf.rfind("OggS"); pos != std::string::npos; pos = pos ? buf.rfind("OggS", pos - 1) : std::string::npos) {
        // The granule fills bytes 6 to 13 of the header; a match too close to the end to hold it
        // is passed over.
        if (pos + 14 > buf.size()) continue;
        auto granule = LittleEndian64(reinterpret_cast<const unsigned char*>(buf.data() + pos + 6));
        // All bits set means no packet ends on this page, so the search goes back to an earlier
        // one.
        if (granule == ~std::uint64_t(0)) continue;
        // Opus with granule 96312 and a pre-skip of 312 gives 96000 / 48000 = 2 seconds. The
        // comparison stops the unsigned subtraction from wrapping.
        return static_cast<double>(granule > preSkip ? granule - preSkip : 0) / rate;
    }
    return std::nullopt;
}

}  // namespace

namespace {
// Found sprites by the path asked for: avatars ask for the same parts often,
// and each miss of the cache reads a file header.
std::unordered_map<std::string, Sprite>& SpriteCache() {
    static std::unordered_map<std::string, Sprite> cache;
    return cache;
}
}  // namespace

void Resources::SetRoot(std::string dir) {
    RootDir() = std::move(dir);
    // Keys are relative paths, so entries from the old root would name the wrong files.
    SpriteCache().clear();
}
const std::string& Resources::Root() { return RootDir(); }

// Judges the text alone, without touching the disk. Only a whole part equal to ".." is refused:
// "a/../b" fails, "a..b" passes.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // start equals the size after a trailing slash; substr accepts that and yields an empty last
    // part.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool Resources::Exists(std::string_view path) {
    return Resolve(path, {kSpriteExtensions, kClipExtensions, kTextExtensions}).status == Lookup::Found;
}

Sprite Resources::LoadSprite(std::string_view path) {
    auto& cache = SpriteCache();
    // A hit skips Resolve and the file, so a picture changed on disk keeps its old size until
    // SetRoot. Failures are not cached: they log again each time, and a file added later is found.
    if (auto hit = cache.find(std::string(path)); hit != cache.end()) return hit->second;
    Sprite sprite;
    sprite.name = NameOf(path);
    auto r = Resolve(path, {kSpriteExtensions});
    if (r.status == Lookup::Refused) return sprite;
    if (r.status == Lookup::Missing) {
        Log::Warning("sprite not found: '" + Printable(path) + "'");
        return sprite;
    }
    auto size = ReadPngSize(r.file.string());
    if (!size) {
        Log::Warning("sprite is not a PNG file: '" + Printable(path) + "'");
        return sprite;
    }
    sprite.texturePath = r.file.string();
    sprite.width = size->width;
    sprite.height = size->height;
    cache.emplace(std::string(path), sprite);
    return sprite;
}

std::vector<Sprite> Resources::CutSheet(const Sprite& texture, int tileWidth, int tileHeight) {
    std::vector<Sprite> tiles;
    if (texture.empty() || tileWidth <= 0 || tileHeight <= 0) return tiles;
    // Rounds down: a 250 pixel wide texture cut at 100 has 2 columns, and the last 50 pixels
    // belong to no tile.
    int columns = texture.width / tileWidth;
    int rows = texture.height / tileHeight;
    tiles.reserve(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            Sprite tile = texture;
            // The size before the push is the tile's index, so names run "_0", "_1" and on in
            // reading order.
            tile.name = texture.name + "_" + std::to_string(tiles.size());
            // Offsets add to the texture's own origin, so a tile can be cut again. In a 300 x 200
            // texture at the origin with 100 pixel tiles, tile 4 (row 1, column 1) lies at 100,
            // 100.
            tile.x = texture.x + column * tileWidth;
            tile.y = texture.y + row * tileHeight;
            tile.width = tileWidth;
            tile.height = tileHeight;
            tile.pivotX = 0.5f;
            tile.pivotY = 0.5f;
            tiles.push_back(std::move(tile));
        }
    return tiles;
}

std::vector<Sprite> Resources::LoadSheet(std::string_view path, int tileWidth, int tileHeight) {
    return CutSheet(LoadSprite(path), tileWidth, tileHeight);
}

AudioClipRef Resources::LoadClip(std::string_view path) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = NameOf(path);
    auto r = Resolve(path, {kClipExtensions});
    if (r.status == Lookup::Missing) Log::Warning("audio clip not found: '" + Printable(path) + "'");
    if (r.status != Lookup::Found) return clip;
    clip->path = r.file.string();
    // A found file whose length cannot be read keeps its path and gets duration 0.
    clip->duration = ReadAudioDuration(clip->path).value_or(0);
    return clip;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto r = Resolve(path, {kTextExtensions});
    if (r.status == Lookup::Missing) Log::Warning("text resource not found: '" + Printable(path) + "'");
    if (r.status != Lookup::Found) return std::nullopt;
    std::ifstream in(r.file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that would not open. An empty file sets failbit on text, not on in, so it
    // still returns an empty string.
    if (!in && !in.eof()) {
        Log::Warning("text resource unreadable: '" + Printable(path) + "'");
        return std::nullopt;
    }
    return text.str();
}

int TextureBottomUpY(const Sprite& tile, const Sprite& texture) {
    // In a 900 pixel high texture, the bottom tile at y 800 with height 100 gives 0.
    return texture.y + texture.height - (tile.y + tile.height);
}

std::optional<ImageSize> ReadPngSize(const std::string& file) {
    // signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian)
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head)) return std::nullopt;
    if (BigEndian32(head + 8) != 13 || std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
        return std::nullopt;
    std::uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
    // Sizes above the int maximum are refused, so the casts below cannot turn negative.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<double> ReadAudioDuration(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    char magic[4] = {};
    in.read(magic, 4);
    // Both parsers expect to start at byte 0. The format is chosen by these four bytes, whatever
    // the file's extension says.
    in.seekg(0);
    if (std::string_view(magic, 4) == "RIFF") return WavDuration(in);
    if (std::string_view(magic, 4) == "OggS") return OggDuration(in);
    return std::nullopt;
}

}  // namespace engine
