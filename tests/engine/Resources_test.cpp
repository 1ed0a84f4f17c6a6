/*
 * Exercises resource lookup, header reading, path checks and sheet cutting against a small data
 * folder built afresh for each test. The helpers make minimal PNG, WAV and Ogg files in memory,
 * and the fixture writes them out and points the global resource root at them. Failures are judged
 * twice, by the empty value returned and by the number of lines in the log history, so the history
 * has to be cleared before the calls being counted.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of its statement, so the bytes are on disk before the
// caller goes on.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Most significant byte first, as PNG stores its numbers: 1000 (0x3E8) becomes 00 00 03 E8.
std::string Be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// Least significant byte first, the order used by WAV and Ogg.
std::string Le32(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// Just the signature and an IHDR chunk: all the loader reads.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // 13 is the length of the IHDR payload: two four-byte sizes and five single bytes. The strings
    // with zero bytes need an explicit length, or they would end at the first zero. The closing
    // CRC is simply zero, so these files load only while the checksum is not verified.
    return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(width) + Be32(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + Be32(0);
}

// A PCM WAV header whose data chunk claims `seconds` of 8 kHz mono 8-bit sound.
std::string Wav(double seconds) {
    // One byte per sample makes the byte count seconds times rate, so 1.5 seconds gives 12000
    // bytes.
    std::uint32_t rate = 8000, bytes = static_cast<std::uint32_t>(seconds * rate);
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + Le32(rate) + Le32(rate) + std::string("\x01\x00\x08\x00", 4);
    // The RIFF size covers what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples.
    return "RIFF" + Le32(36 + bytes) + "WAVE" + "fmt " + Le32(16) + fmt + "data" + Le32(bytes) + std::string(bytes, '\x80');
}

std::string Le64(std::uint64_t v) { return Le32(std::uint32_t(v)) + Le32(std::uint32_t(v >> 32)); }

// Two Ogg pages: the Vorbis identification packet (44.1 kHz) and a last page
// whose granule position says `samples` samples.
std::string Ogg(std::uint64_t samples) {
    // The packet length goes into a single segment byte, so a packet must stay under 255 bytes. An
    // empty packet has no segment at all.
    auto page = [](char type, std::uint64_t granule, const std::string& packet) {
        return std::string("OggS\0", 5) + type + Le64(granule) + Le32(1) + Le32(0) + Le32(0) +
               char(packet.empty() ? 0 : 1) + (packet.empty() ? "" : std::string(1, char(packet.size()))) + packet;
    };
    std::string id = std::string("\x01vorbis", 7) + Le32(0) + '\x01' + Le32(44100) + std::string(12, '\0') + '\x01';
    // The type flags mark the first page (2) and the last page (4). Length is samples over rate:
    // 88200 / 44100 is 2 seconds.
    return page('\x02', 0, id) + page('\x04', samples, "");
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::FreshTestDir("res");
        root_ = dir_ / "data";
        Write(root_ / "UI/tt.png", PngHeader(1000, 900));
        Write(root_ / "Ruby/ruby0.png", PngHeader(64, 48));
        Write(root_ / "UI/broken.png", "GIF89a not a png at all....");
        Write(root_ / "Sound/menu.wav", Wav(1.5));
        Write(root_ / "Sound/room.ogg", Ogg(88200));
        Write(root_ / "Text/hello.txt", "안녕 hello\n");
        Write(dir_ / "secret.txt", "outside");
        // The link sits inside the root but its target does not, so a check of the path's text
        // alone would let it through.
        fs::create_symlink(dir_ / "secret.txt", root_ / "Text/link.txt");
        // The root is global, so it is saved before being replaced and handed back in TearDown.
        // Otherwise later tests would look in a deleted folder.
        previousRoot_ = Resources::Root();
        Resources::SetRoot(root_.string());
        Log::ClearHistory();
    }
    void TearDown() override {
        Resources::SetRoot(previousRoot_);
        fs::remove_all(dir_);
    }
    fs::path dir_, root_;
    std::string previousRoot_;
};

TEST_F(ResourcesTest, FindsResourcesWithOrWithoutExtension) {
    auto ruby = Resources::LoadSprite("Ruby/ruby0");
    EXPECT_FALSE(ruby.empty());
    EXPECT_EQ(ruby.name, "ruby0");
    EXPECT_EQ(ruby.width, 64);
    EXPECT_EQ(ruby.height, 48);
    EXPECT_EQ(fs::path(ruby.texturePath), root_ / "Ruby/ruby0.png");
    EXPECT_EQ(Resources::LoadSprite("Ruby/ruby0.png").width, 64);

    auto clip = Resources::LoadClip("Sound/menu");
    EXPECT_FALSE(clip->empty());
    EXPECT_EQ(clip->name, "menu");
    EXPECT_DOUBLE_EQ(clip->duration, 1.5);
    EXPECT_DOUBLE_EQ(Resources::LoadClip("Sound/room")->duration, 2.0);

    EXPECT_EQ(Resources::LoadText("Text/hello"), "안녕 hello\n");
    EXPECT_TRUE(Resources::Exists("Sound/menu"));
    EXPECT_TRUE(Resources::Exists("UI/tt.png"));
    // A name that is merely absent is a normal answer and logs nothing, as the empty history below
    // confirms. A refused path does log, even through Exists.
    EXPECT_FALSE(Resources::Exists("UI/none"));
    EXPECT_TRUE(Log::History().empty());
}

TEST_F(ResourcesTest, MissingOrBrokenResourceIsEmptyWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<bool()> loadIsEmpty;
    } cases[] = {
        {"missing sprite", [] { return Resources::LoadSprite("Consumable/99").empty(); }},
        {"not a png", [] { return Resources::LoadSprite("UI/broken").empty(); }},
        {"missing clip", [] { return Resources::LoadClip("Sound/none")->empty(); }},
        {"missing text", [] { return !Resources::LoadText("Text/none").has_value(); }},
        {"missing sheet", [] { return Resources::LoadSheet("UI/none", 100, 100).empty(); }},
    };
    // Clearing the history inside the loop ties the count of one to this case alone.
    for (auto& c : cases) {
        Log::ClearHistory();
        EXPECT_TRUE(c.loadIsEmpty()) << c.what;
        EXPECT_EQ(Log::History().size(), 1u) << c.what;
    }
}

TEST_F(ResourcesTest, PathsThatLeaveTheDataFolderAreRefused) {
    // The list covers climbing out at the start and in the middle, an absolute path, a backslash,
    // an embedded NUL, an empty name and a link. The NUL entry needs its length of 16, since
    // otherwise it would shrink to the valid name Text/hello.txt.
    const std::string paths[] = {"../secret.txt", "/etc/passwd", "a/../../secret.txt", "..", "Text\\hello.txt",
                                 std::string("Text/hello.txt\0x", 16), "", "Text/link.txt"};
    for (auto& path : paths) {
        Log::ClearHistory();
        EXPECT_TRUE(Resources::LoadSprite(path).empty()) << path;
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
        EXPECT_TRUE(Resources::LoadClip(path)->empty()) << path;
        EXPECT_FALSE(Resources::Exists(path)) << path;
        EXPECT_EQ(Log::History().size(), 4u) << path;  // one line per refused call
    }
    // names that merely contain dots are fine
    EXPECT_TRUE(Resources::IsSafePath("a/..b/c..d/.x"));
    // A segment that is exactly two dots is refused even where the path would still end inside the
    // root.
    EXPECT_FALSE(Resources::IsSafePath("a/b/.."));
}

TEST_F(ResourcesTest, SheetIsCutTopRowFirstLeftToRight) {
    auto texture = Resources::LoadSprite("UI/tt");
    auto tiles = Resources::LoadSheet("UI/tt", 100, 100);
    // A 1000x900 texture gives 10 columns and 9 rows. Tile i lies at x = i % 10 * 100 and y = i /
    // 10 * 100, so tile 89 is at (900, 800).
    ASSERT_EQ(tiles.size(), 90u);
    auto at = [&](std::size_t i) { return std::pair{tiles[i].x, tiles[i].y}; };
    EXPECT_EQ(at(0), (std::pair{0, 0}));  // top-left
    EXPECT_EQ(at(9), (std::pair{900, 0}));
    EXPECT_EQ(at(10), (std::pair{0, 100}));
    EXPECT_EQ(at(89), (std::pair{900, 800}));
    // Converts from a top-left to a bottom-left origin: 900 - 0 - 100 = 800 for the top row, and
    // 900 - 800 - 100 = 0 for the bottom one.
    EXPECT_EQ(TextureBottomUpY(tiles[0], texture), 800);
    EXPECT_EQ(TextureBottomUpY(tiles[89], texture), 0);
    for (auto& t : tiles) {
        EXPECT_EQ(t.width, 100);
        EXPECT_EQ(t.height, 100);
        EXPECT_EQ(t.texturePath, texture.texturePath);
        EXPECT_FLOAT_EQ(t.pivotX, 0.5f);
        EXPECT_FLOAT_EQ(t.pivotY, 0.5f);
    }
    EXPECT_EQ(tiles[1].name, "tt_1");

    // partial tiles at the right and bottom edges are dropped
    Sprite odd = texture;
    // 1050 leaves 50 pixels beyond ten columns and 930 leaves 30 below nine rows, so the count is
    // still 90.
    odd.width = 1050;
    odd.height = 930;
    EXPECT_EQ(Resources::CutSheet(odd, 100, 100).size(), 90u);
    // A zero tile size has to give an empty sheet instead of a division by zero.
    EXPECT_TRUE(Resources::CutSheet(texture, 0, 100).empty());
}

}  // namespace
