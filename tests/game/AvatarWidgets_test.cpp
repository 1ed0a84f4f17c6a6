/*
 * Draws avatars, balloons and particle textures with real engine objects and checks the state they
 * end up in. The avatar tests replace process-wide palettes, catalogue, resource root and sprite
 * store with small known ones in SetUp and put back what was there in TearDown. Draw hands one
 * slot's widgets to Murvale::DrawSkin, after which the tests read back picture paths, tints,
 * enabled flags and log lines. The balloon and particle tests use a virtual clock, so time is
 * moved by Advance instead of by waiting.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "0.Common/Base_UserSlot.h"
#include "0.Common/Catalogues.h"
#include "0.Common/ChannelChatReceiver.h"
#include "0.Common/ChatBallonController.h"
#include "0.Common/Murvale.h"
#include "0.Common/RenderParticlesEffect.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/ui/Ui.h"

namespace engine {
// Must stay in namespace engine: googletest finds it by argument-dependent lookup and then prints
// a mismatching colour as its four components.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::Image;
using MurvaleCommon::Murvale;
using MurvaleCommon::Skin;
using MurvaleCommon::SkinColor;
using MurvaleCommon::SkinDataElement;
using Parts = std::vector<std::shared_ptr<SkinDataElement>>;

// Builds a worn part. Its SkinId is what the mask test matches against the Id of a catalogue
// entry; parts that do not care about masking leave it empty.
std::shared_ptr<SkinDataElement> Part(int type, std::string name, std::string colour, std::string skinId = "") {
    auto e = std::make_shared<SkinDataElement>();
    e->Type = type;
    e->Name = std::move(name);
    e->SkinColor = std::move(colour);
    e->SkinId = std::move(skinId);
    e->IsUse = 1;
    return e;
}

// The resource a picture was loaded from, "" for none ("2/2_1" for data/2/2_1.png).
std::string PictureOf(const Image* image) {
    // A missing image and an image without a sprite both read as "", so a test that must tell them
    // apart has to check the image itself.
    if (!image || !image->sprite) return "";
    const std::string& file = image->sprite->texturePath;
    const std::string root = engine::Resources::Root() + "/";
    // The size test keeps the unsigned subtraction below from wrapping on a name too short for a
    // four-character extension. With root "/data/", the 15 characters of "/data/2/2_1.png" leave
    // 15 - 6 - 4 = 5, which is "2/2_1". A path from elsewhere comes back with a leading "?", so a
    // failed comparison shows it in full.
    if (file.rfind(root, 0) != 0 || file.size() < root.size() + 4) return "?" + file;
    return file.substr(root.size(), file.size() - root.size() - 4);
}

// Counts over the whole log history, so a test wanting the lines of one draw must clear the
// history first.
std::size_t DrawSkinLogLines() {
    std::size_t n = 0;
    for (const auto& line : engine::Log::History())
        if (line.find("DrawSkin") != std::string::npos) ++n;
    return n;
}

// Palettes and a catalogue of our own, a sprite store with its background,
// and an avatar built by the shared builder.
class AvatarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything is saved before the first replacement, because these are statics that outlive
        // the test and TearDown can only restore what was copied here.
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        savedPalettes_ = SkinColor::skinColors;
        savedCatalogue_ = Skin::skinData;

        auto p2 = Palette({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
        // Types 2, 3 and 5 share one palette object. Types 6 and 7 are left out on purpose of the
        // table below, which uses them as types without a palette or with an empty colour.
        SkinColor::skinColors = {{1, Palette({{1, 1, 1}})}, {2, p2}, {3, p2}, {5, p2},
                                 {4, Palette({{0, 40, 0}, {0, 50, 0}})},
                                 {15, Palette({{0, 0, 60}, {0, 0, 70}})}};
        Skin::skinData.result.clear();
        // Entry 900 masks the hair and 901 does not. The id 999, used later, is deliberately
        // absent.
        for (auto [id, masking] : {std::pair{"900", 1}, std::pair{"901", 0}}) {
            auto part = Part(10, "1", "0");
            part->Id = id;
            part->IsMasking = masking;
            Skin::skinData.result.push_back(part);
        }

        auto* storeObject = GameObject::Create("SpriteManager");
        storeObject->SetActive(false);  // its set-up is not what is tested here
        store = storeObject->AddComponent<SpriteManager>();
        // Loaded after SetRoot, since the picture is looked up under the resource root and
        // PictureOf later strips that same root.
        store->baseBG = std::make_shared<const engine::Sprite>(engine::Resources::LoadSprite("Sprites/baseBG"));
        SpriteManager::instance = store->SelfRef<SpriteManager>();

        canvas = &engine::ui::MakeCanvas(nullptr, "Canvas")->gameObject();
        slot = MakeUserSlot(canvas, "Avatar", engine::ui::Place::Centered({300, 400}));
        // Drops whatever the set-up logged, so that line counts start from zero.
        engine::Log::ClearHistory();
    }
    // Runs while the engine member is still alive, so the store reference is dropped before the
    // engine goes.
    void TearDown() override {
        SpriteManager::instance = nullptr;
        SkinColor::skinColors = savedPalettes_;
        Skin::skinData = savedCatalogue_;
        engine::Resources::SetRoot(savedRoot_);
    }

    // Palette entries and the expected values from Rgb go through the same ColorConvert, which is
    // why the tests can compare colours for exact equality.
    static std::shared_ptr<SkinColor::Palette> Palette(std::vector<std::array<int, 3>> rgb) {
        auto p = std::make_shared<SkinColor::Palette>();
        for (auto [r, g, b] : rgb) p->push_back(SkinColor::ColorConvert(r, g, b));
        return p;
    }
    static Color Rgb(int r, int g, int b) { return SkinColor::ColorConvert(r, g, b); }

    // Types count from 1 and the image array from 0: type 15, the name plate, is skinImages[14].
    Image* PartImage(int type) const { return slot->skinImages[static_cast<std::size_t>(type - 1)].Get(); }
    // Walks the types upwards, so expected lists must be written in ascending order.
    std::vector<int> EnabledTypes() const {
        std::vector<int> out;
        for (int type = 1; type <= 15; ++type)
            if (PartImage(type)->enabled()) out.push_back(type);
        return out;
    }
    // Both resets are on by default, so a plain Draw begins with a fresh background, plate and
    // name colour, and nothing from an earlier draw on the same slot should remain.
    void Draw(const Parts& parts, bool bgReset = true, bool nameBGRest = true) {
        Murvale::DrawSkin(slot->skinImages, slot->hairShadows, slot->pupil.Get(), slot->hairMask.Get(), parts, bgReset,
                          nameBGRest, slot->idText.Get());
    }

    // As a member it exists before SetUp creates any object and lasts until after TearDown.
    engine::Engine engine{{.virtualClock = true}};
    SpriteManager* store = nullptr;
    GameObject* canvas = nullptr;
    Base_UserSlot* slot = nullptr;

private:
    // The map is copied but its palettes are shared pointers, so a test may replace entries of the
    // static map but must not edit a palette it did not create.
    std::string savedRoot_;
    std::map<int, std::shared_ptr<SkinColor::Palette>> savedPalettes_;
    MurvaleCommon::SkinData savedCatalogue_;
};

// ---- DrawSkin ---------------------------------------------------------------

TEST_F(AvatarTest, ColoursComeFromThePaletteOrFromHex) {
    const Color white = Color::White(), black = Color::Black();
    // One part drawn alone. An empty pupil means the pupil image must be off, name is the colour
    // of idText, and logLines counts the DrawSkin lines that single draw may write.
    struct Case {
        const char* what;
        int type;
        const char* colour;
        Color image;
        std::optional<Color> pupil;  // when the pupil is shown
        Color name;
        std::size_t logLines;
    };
    // One or two characters are a palette position counted from 1, with 0 for untinted, so "3"
    // picks the entry {30, 0, 0}. Longer strings are hex with an optional # and alpha: in
    // "#00FF0080" the last pair is 128, giving 128/255. Type 4 passes its colour to the pupil and
    // type 15 to the name, while their own images stay white.
    const Case cases[] = {
        {"position 0 is untinted", 2, "0", white, {}, black, 0},
        {"position 1 is the first colour", 2, "1", Rgb(10, 0, 0), {}, black, 0},
        {"position 3 is the third colour", 2, "3", Rgb(30, 0, 0), {}, black, 0},
        {"type 3 shares the palette of type 2", 3, "2", Rgb(20, 0, 0), {}, black, 0},
        {"six hex digits", 5, "FF8000", Rgb(255, 128, 0), {}, black, 0},
        {"eyes stay white, the pupil takes the colour", 4, "2", white, Rgb(0, 50, 0), black, 0},
        {"an untinted pupil is white", 4, "0", white, white, black, 0},
        {"a hex pupil", 4, "#00FF0080", white, Color{0, 1, 0, 128.0f / 255.0f}, black, 0},
        {"the name takes the plate's palette colour", 15, "2", white, {}, Rgb(0, 0, 70), 0},
        {"position 0 leaves the name as it was", 15, "0", white, {}, black, 0},
        {"a hex name colour, the plate stays white", 15, "FF0000", white, {}, Rgb(255, 0, 0), 0},
        // positions the palette does not hold: untinted, one line in the log
        {"past the palette's end", 2, "4", white, {}, black, 1},
        {"past the pupil palette's end", 4, "3", white, white, black, 1},
        {"past the name palette's end", 15, "36", white, {}, black, 1},
        {"a type without a palette", 6, "2", white, {}, black, 1},
        {"a negative position", 1, "-1", white, {}, black, 1},
        {"an empty colour", 7, "", white, {}, black, 1},
        // three characters are hex, not a position: a bad length is black and said
        {"three characters are read as hex", 2, "100", black, {}, black, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one slot and one log, so the history is cleared per case to keep the
        // count to this draw.
        engine::Log::ClearHistory();
        Draw({Part(c.type, "1", c.colour)});
        // A picture is found by type and part name: type 2 with name "1" gives "2/2_1".
        const std::string path = std::to_string(c.type) + "/" + std::to_string(c.type) + "_1";
        EXPECT_EQ(PictureOf(PartImage(c.type)), path);
        EXPECT_TRUE(PartImage(c.type)->enabled());
        EXPECT_EQ(PartImage(c.type)->color, c.image);
        // Also proves that the pupil of an earlier type-4 case was switched off by the next draw.
        EXPECT_EQ(slot->pupil->enabled(), c.pupil.has_value());
        if (c.pupil) {
            EXPECT_EQ(slot->pupil->color, *c.pupil);
            EXPECT_EQ(PictureOf(slot->pupil.Get()), "Pupil/p_1");
        }
        // The default name reset brings the text back to black on each draw, so a case after a
        // coloured name may expect black again.
        EXPECT_EQ(slot->idText->color, c.name);
        EXPECT_EQ(DrawSkinLogLines(), c.logLines);
    }
}

// Type 2 owns hairShadows[0] and type 3 owns hairShadows[1]. The shadow picture is the part's
// picture plus "_2", so type 2 with name "2" loads "2/2_2_2". The second draw shows that the first
// shadow is switched off again.
TEST_F(AvatarTest, HairPartsShowTheirShadows) {
    Draw({Part(2, "2", "0")});
    EXPECT_EQ(PictureOf(slot->hairShadows[0].Get()), "2/2_2_2");
    EXPECT_TRUE(slot->hairShadows[0]->enabled());
    EXPECT_FALSE(slot->hairShadows[1]->enabled());

    Draw({Part(3, "3", "0")});
    EXPECT_FALSE(slot->hairShadows[0]->enabled());
    EXPECT_EQ(PictureOf(slot->hairShadows[1].Get()), "3/3_3_2");
    EXPECT_TRUE(slot->hairShadows[1]->enabled());
}

// Parts are applied in list order, so the second of a type replaces the picture, the tint and the
// hair shadow of the first.
TEST_F(AvatarTest, TheLaterPartOfATypeWins) {
    Draw({Part(2, "1", "1"), Part(2, "2", "3")});
    EXPECT_EQ(PictureOf(PartImage(2)), "2/2_2");
    EXPECT_EQ(PartImage(2)->color, Rgb(30, 0, 0));
    EXPECT_EQ(PictureOf(slot->hairShadows[0].Get()), "2/2_2_2");

    Draw({Part(15, "1", "1"), Part(15, "2", "0")});
    EXPECT_EQ(PictureOf(PartImage(15)), "15/15_2");
    EXPECT_EQ(slot->idText->color, Rgb(0, 0, 60));  // position 0 keeps the earlier name colour
}

TEST_F(AvatarTest, TheHairMaskFollowsTheCatalogue) {
    struct Case {
        const char* what;
        std::vector<const char*> skinIds;
        bool mask;
    };
    const Case cases[] = {
        {"a masking part", {"900"}, true},
        {"a part that does not mask", {"901"}, false},
        {"a part missing from the catalogue", {"999"}, false},
        {"the later part decides: off", {"900", "901"}, false},
        {"the later part decides: on", {"901", "900"}, true},
        {"no type-10 part", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Draw({Part(10, "1", "0", "900")});  // leaves the mask on
        // The type-2 part keeps the list from being empty in the last case, where only the reset
        // inside the draw can turn the mask off.
        Parts parts{Part(2, "1", "0")};
        for (const char* id : c.skinIds) parts.push_back(Part(10, "1", "0", id));
        Draw(parts);
        EXPECT_EQ(slot->hairMask->enabled(), c.mask);
    }
}

TEST_F(AvatarTest, DrawingStartsFromABlankAvatar) {
    // a full avatar first: coloured background, tinted plate and name, pupil, mask
    Draw({Part(14, "2", "00FF00"), Part(15, "2", "2"), Part(4, "1", "1"), Part(2, "1", "1"),
          Part(10, "1", "0", "900")});
    // Without this the later checks that the mask is off would pass even if nothing had ever
    // turned it on.
    ASSERT_TRUE(slot->hairMask->enabled());

    struct Case {
        bool bgReset, nameBGRest;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {true, true, {1, 14, 15}},
        {true, false, {1, 14}},
        {false, true, {1, 15}},
        {false, false, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bgReset " << c.bgReset << ", nameBGRest " << c.nameBGRest);
        // The name colour and plate picture are dirtied again in each round, so a reset that does
        // not happen is visible, as is one that happens when its flag is false.
        slot->idText->color = Rgb(0, 0, 70);
        PartImage(15)->sprite = store->baseBG;
        Draw({Part(1, "1", "0")}, c.bgReset, c.nameBGRest);
        // Type 1 is the part drawn here. Types 14 and 15 appear only through their reset flags,
        // and types 2, 4 and 10 of the full avatar must be gone in all four combinations.
        EXPECT_EQ(EnabledTypes(), c.shown);
        EXPECT_FALSE(slot->pupil->enabled());
        EXPECT_FALSE(slot->hairMask->enabled());
        EXPECT_FALSE(slot->hairShadows[0]->enabled());
        if (c.bgReset) {
            EXPECT_EQ(PictureOf(PartImage(14)), "Sprites/baseBG");
            EXPECT_EQ(PartImage(14)->color, store->bgColor);
        }
        if (c.nameBGRest) {
            // The reset plate is enabled but holds no picture, unlike the background, which gets
            // the store's baseBG.
            EXPECT_EQ(PartImage(15)->sprite, nullptr);
            EXPECT_EQ(slot->idText->color, Color::Black());
        } else {
            EXPECT_EQ(slot->idText->color, Rgb(0, 0, 70));
        }
    }
}

TEST_F(AvatarTest, TheBadgeDrawsNothingUntilATierIsSet) {
    Draw({Part(1, "1", "0")});
    EXPECT_FALSE(slot->badge->badgeImg->enabled());
    EXPECT_FALSE(slot->badge->centerStarObject->enabled());
}

// Types outside 1 to 15 and null entries are passed over without a log line. The only images
// enabled are the background and plate, which the default resets switch on.
TEST_F(AvatarTest, PartsOutsideTheTypesAreSkipped) {
    Draw({Part(0, "1", "1"), Part(-1, "1", "1"), Part(16, "1", "1"), nullptr});
    EXPECT_EQ(EnabledTypes(), (std::vector<int>{14, 15}));
    EXPECT_EQ(DrawSkinLogLines(), 0u);

    // a shorter image array takes only the types it has room for
    Draw({}, false, false);
    std::vector<engine::Ref<Image>> five(slot->skinImages.begin(), slot->skinImages.begin() + 5);
    // Five images hold types 1 to 5, so type 6 finds no place. Types 4 and 2 would also use a
    // pupil and a shadow, and the resets a name text, yet drawing must work with none of these
    // given.
    Murvale::DrawSkin(five, {}, nullptr, nullptr, Parts{Part(4, "1", "1"), Part(6, "1", "0"), Part(2, "1", "0")},
                      true, true, nullptr);
    // Types 14 and 15 remain off from the draw without resets just before, because the short array
    // cannot reach them.
    EXPECT_EQ(EnabledTypes(), (std::vector<int>{2, 4}));
}

// ---- the slot and the channel chat line -------------------------------------

struct Seat : Base_UserSlot {
    bool wiredAtAwake = false;
    // Records whether the fields were already filled when Awake ran. A component derived from the
    // slot may use its images there, so the builder has to wire everything before the object
    // wakes.
    void Awake() override { wiredAtAwake = skinImages[14] && idText && badge && badge->badgeImg; }
};

TEST_F(AvatarTest, TheBuilderNamesEveryObjectAfterItsField) {
    GameObject* root = &slot->gameObject();
    EXPECT_EQ(root->name(), "Avatar");
    for (std::size_t i = 0; i < slot->skinImages.size(); ++i) {
        ASSERT_TRUE(slot->skinImages[i]) << i;
        EXPECT_EQ(slot->skinImages[i]->gameObject().name(), "skinImages[" + std::to_string(i) + "]");
        // None of the layers may catch pointer input, otherwise the avatar would block whatever
        // lies beneath it.
        EXPECT_FALSE(slot->skinImages[i]->raycastTarget);
    }
    EXPECT_EQ(slot->hairShadows[0]->gameObject().Path(), "Canvas/Avatar/hairMask/hairShadows[0]");
    EXPECT_EQ(slot->hairShadows[1]->gameObject().name(), "hairShadows[1]");
    EXPECT_EQ(slot->skinImages[1]->gameObject().parent(), &slot->hairMask->gameObject());  // hair under the mask
    EXPECT_EQ(root->Find("pupil"), &slot->pupil->gameObject());
    EXPECT_EQ(root->Find("skinImages[14]/idText"), &slot->idText->gameObject());
    EXPECT_EQ(root->Find("badge"), &slot->badge->gameObject());
    EXPECT_EQ(root->Find("badge/badgeImg"), &slot->badge->badgeImg->gameObject());
    EXPECT_EQ(root->Find("badge/centerStarObject"), &slot->badge->centerStarObject->gameObject());
    EXPECT_TRUE(root->activeSelf());

    auto* seat = MakeUserSlot<Seat>(canvas, "Seat");
    EXPECT_TRUE(seat->wiredAtAwake);
    GameObject* made = engine::ui::Instantiate(UserSlotTemplate("FromTemplate"), canvas);
    ASSERT_NE(made->GetComponent<Base_UserSlot>(), nullptr);
    // References inside an instantiated copy must point at the copy's own children. A pupil still
    // belonging to the template would have another parent.
    EXPECT_EQ(made->GetComponent<Base_UserSlot>()->pupil->gameObject().parent(), made);
}

// The name is plain text to the slot: richText is off, so tags stay visible as typed. The
// background is drawn although no type-14 part was passed.
TEST_F(AvatarTest, SkinSettingDrawsAndShowsTheNameAsTyped) {
    slot->SkinSetting(Parts{Part(1, "2", "1"), Part(15, "1", "1")}, "<b>Mina</b>");
    EXPECT_EQ(PictureOf(PartImage(1)), "1/1_2");
    EXPECT_EQ(slot->idText->color, Rgb(0, 0, 60));
    EXPECT_EQ(slot->idText->text, "<b>Mina</b>");
    EXPECT_FALSE(slot->idText->richText);
    EXPECT_EQ(PictureOf(PartImage(14)), "Sprites/baseBG");
}

TEST_F(AvatarTest, AChannelLineLeavesTheAvatarNamelessAndNamesTheSender) {
    auto* panel = &engine::ui::MakeRect(canvas, "GO_ChannelChat")->gameObject();
    auto* receiver = panel->AddComponent<ChannelChatReceiver>();
    receiver->GO_ChannelChat = panel->SelfRef();
    auto* nick = engine::ui::MakeText(panel, "txt_ChannelChatNick", "earlier");
    auto* line = engine::ui::MakeText(panel, "txt_ChannelChat", "earlier");
    receiver->txt_ChannelChatNick = engine::ui::RefOf(nick);
    receiver->txt_ChannelChat = engine::ui::RefOf(line);
    receiver->userSkinSlot = engine::ui::RefOf(slot);
    // Leaves a name behind from an earlier line, so the empty text below has to come from
    // ReceiveChannelChat.
    engine::ui::SetPlayerText(slot->idText.Get(), "previous sender");

    receiver->ReceiveChannelChat("<color=red>Jun</color>", "hi <b>all</b>", Parts{Part(2, "1", "3")});

    EXPECT_EQ(slot->idText->text, "");
    EXPECT_EQ(nick->PlainText(), "<color=red>Jun</color>");
    EXPECT_EQ(line->PlainText(), "hi <b>all</b>");
    EXPECT_EQ(line->Runs().size(), 1u) << "the sender's tags style nothing";
    // The receiver also passes the parts on to its slot: position 3 of the type-2 palette is {30,
    // 0, 0}.
    EXPECT_EQ(PartImage(2)->color, Rgb(30, 0, 0));
}

// ---- the chat balloon ---------------------------------------------------------

class BalloonTest : public ::testing::Test {
protected:
    // The object is inactive when the component is added, so the countdown does not begin until
    // Show activates it.
    BalloonTest() {
        balloonObject = GameObject::Create("chatBallon");
        balloonObject->SetActive(false);
        balloon = balloonObject->AddComponent<ChatBallonController>();
    }
    void Show() { balloonObject->SetActive(true); }
    bool Visible() const { return balloonObject->activeSelf(); }

    engine::Engine engine{{.virtualClock = true}};
    GameObject* balloonObject = nullptr;
    ChatBallonController* balloon = nullptr;
};

// Five refreshes two seconds apart keep the balloon up for ten seconds, far beyond one countdown.
// After the last one it is still there at 2.9 seconds and gone at 3.1.
TEST_F(BalloonTest, HidesThreeSecondsAfterTheLastRefresh) {
    Show();
    for (int i = 0; i < 5; ++i) {
        engine.Advance(2);
        ASSERT_TRUE(Visible()) << "refresh " << i;
        balloon->ResetTimer();
    }
    engine.Advance(2.9);
    EXPECT_TRUE(Visible());
    engine.Advance(0.2);
    EXPECT_FALSE(Visible());

    balloon->ResetTimer();  // no countdown runs: nothing happens
    engine.Advance(5);
    EXPECT_FALSE(Visible());
}

// Shown at 0, hidden at 1 and shown again at 2. The first countdown would have ended at 3, so
// being visible at 4.5 proves it was dropped; the second ends at 5 and the balloon is gone at 5.1.
TEST_F(BalloonTest, ShowingItAgainStartsAFreshCountdown) {
    Show();
    engine.Advance(1);
    balloonObject->SetActive(false);  // hidden by its seat early
    engine.Advance(1);
    Show();
    engine.Advance(2.5);  // the first showing's time ran out meanwhile
    EXPECT_TRUE(Visible());
    engine.Advance(0.6);
    EXPECT_FALSE(Visible());
}

TEST_F(BalloonTest, ADestroyedBalloonRunsNothingMore) {
    struct Case {
        const char* what;
        double destroyAt;  // seconds after it is shown
    };
    // 3.0: destroyed earlier in the very frame in which its time runs out
    for (const Case c : {Case{"mid-countdown", 1.0}, Case{"in the frame the time runs out", 3.0}}) {
        SCOPED_TRACE(c.what);
        auto* object = GameObject::Create("chatBallon");
        object->SetActive(false);
        auto* doomed = object->AddComponent<ChatBallonController>();
        // Copied while the component lives, because the cancellation is checked after the
        // component has been destroyed.
        const engine::CancellationSource token = doomed->cancelToken;
        auto* killer = GameObject::Create("killer")->AddComponent<engine::Animator>();
        // Scheduled from a separate object, so the call survives the balloon, and before the
        // balloon is shown, so both times count from the same instant. Destroy gets the component,
        // which leaves the object itself in place for the checks.
        killer->Invoke("destroy", c.destroyAt, [doomed] { GameObject::Destroy(doomed); });
        object->SetActive(true);
        engine::Log::ClearHistory();

        engine.Advance(5);
        EXPECT_TRUE(object->activeSelf());  // never hidden by the dead countdown
        EXPECT_EQ(object->GetComponent<ChatBallonController>(), nullptr);
        EXPECT_TRUE(token.IsCancellationRequested());
        EXPECT_FALSE(engine::Log::Contains("failed"));
    }
}

// ---- particles into a texture ---------------------------------------------------

TEST(RenderParticlesEffectTest, TheCameraDrawsIntoTheTextureTheImageShows) {
    engine::Engine engine{{.virtualClock = true}};
    for (bool assigned : {false, true}) {
        SCOPED_TRACE(assigned ? "an assigned camera" : "the camera of its own object");
        auto* object = GameObject::Create("RewardEffect");
        // Stays inactive until the fields are assigned, because the effect picks its camera and
        // creates its texture on activation.
        object->SetActive(false);
        auto* ownCamera = object->AddComponent<ParticlesCamera>();
        auto* effect = object->AddComponent<RenderParticlesEffect>();
        ParticlesCamera* otherCamera = GameObject::Create("ParticlesCamera")->AddComponent<ParticlesCamera>();
        // Both cameras exist in both rounds. Without an assignment the effect has to fall back to
        // the one on its own object, and the other must stay untouched.
        if (assigned) effect->particlesCamera = engine::ui::RefOf(otherCamera);
        auto* shown = GameObject::Create("targetImage")->AddComponent<engine::ui::RawImage>();
        effect->targetImage = engine::ui::RefOf(shown);
        object->SetActive(true);

        ASSERT_NE(effect->renderTexture, nullptr);
        EXPECT_EQ(effect->renderTexture->width, 256);
        EXPECT_EQ(effect->renderTexture->height, 256);
        // The image, the camera and the effect must share one texture object; equal sizes would
        // not be enough to make the drawing appear.
        EXPECT_EQ(shown->texture, effect->renderTexture);
        ParticlesCamera* used = assigned ? otherCamera : ownCamera;
        ParticlesCamera* unused = assigned ? ownCamera : otherCamera;
        EXPECT_EQ(used->targetTexture, effect->renderTexture);
        EXPECT_EQ(unused->targetTexture, nullptr);
        // Lets frames pass, since the draw count rises when the camera renders and not when it is
        // wired.
        engine.Advance(0.1);
        EXPECT_GT(effect->renderTexture->drawCount, 0);
    }
}

}  // namespace
