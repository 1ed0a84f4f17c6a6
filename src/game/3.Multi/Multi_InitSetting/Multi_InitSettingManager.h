#pragma once
// The first avatar of a new account: a skin tone, a hair colour and an eye
// colour picked from the built-in palettes, a preview, then the six starter
// parts taken from the shop free of charge and worn, and the lobby.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "json/Record.h"
#include "net/Http.h"

// The preview avatar: one image per part type (at type - 1) and the pupil.
class ShopSample : public engine::Component {
public:
    std::array<engine::Ref<engine::ui::Image>, MurvaleCommon::Murvale::SkinCount> images;
    engine::Ref<engine::ui::Image> pupil;

    // Tints the part type's image; eyes tint the pupil and leave the eye white.
    void DyeSkin(int type, float r, float g, float b, float a);
};

class Multi_InitSettingManager : public engine::Component {
public:
    static constexpr int kButtonsPerPage = 9;

    // The six starter parts, in purchase order; the first three take the
    // chosen skin, hair and eye colours.
    static constexpr std::array<int, 6> kStarterSkins{373, 374, 415, 456, 436, 476};

    // Body of one purchase (simple writer, keys in this order).
    struct BuySkinC {
        int64_t userid = 0;
        int32_t skinid = 0;
        int32_t qty = 1;
        int32_t rubies = 0;
        int32_t colorid = 0;
        int32_t istutorial = 1;
        MURVALE_JSON_FIELDS(userid, skinid, qty, rubies, colorid, istutorial)
    };

    // One colour picker: its part type, paging and the chosen palette index.
    struct ColorPicker {
        explicit ColorPicker(int type) : skinType(type) {}
        int skinType = 0;
        int colorCurrentPage = 1;
        int colorMaxPage = 0;
        int colorMultiple = 0;  // palette position of the first button
        int chosenIdx = -1;     // -1: none yet
        std::vector<engine::Ref<engine::ui::Button>> colorButtons;
        engine::Ref<engine::ui::Button> prevButton;
        engine::Ref<engine::ui::Button> nextButton;
        engine::Ref<engine::ui::Text> label;
    };

    // skin tone (type 1), hair (type 2), eyes (type 4)
    ColorPicker picker{1}, picker2{2}, picker3{4};
    int& baseColorIdx = picker.chosenIdx;
    int& hairColorIdx = picker2.chosenIdx;
    int& pupilColorIdx = picker3.chosenIdx;

    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<ShopSample> shopSample;
    engine::Ref<engine::GameObject> askPopup;
    engine::Ref<engine::ui::Image> sampleBase;
    engine::Ref<engine::ui::Image> sampleHair;
    engine::Ref<engine::ui::Image> samplePupil;
    engine::Ref<engine::ui::Button> okButton;
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_askNotice;
    engine::Ref<engine::ui::Text> txt_askTitle;
    engine::Ref<engine::ui::Text> txt_complete;
    engine::Ref<engine::ui::Text> txt_askOk;
    engine::Ref<engine::ui::Text> txt_askCancel;

    static void BuildScene(engine::SceneData& scene);

    void RefreshColorPage() { Paint(picker); }
    void RefreshColorPage2() { Paint(picker2); }
    void RefreshColorPage3() { Paint(picker3); }
    // -2 one page back, -1 one page on, then the picker is painted again.
    void ColorListMove(int num) { Move(picker, num); }
    void ColorListMove2(int num) { Move(picker2, num); }
    void ColorListMove3(int num) { Move(picker3, num); }
    // What a colour button of that picker does.
    void DyeSkin(int type, float r, float g, float b, float a, int idx) { Choose(picker, type, r, g, b, a, idx); }
    void DyeSkin2(int type, float r, float g, float b, float a, int idx) { Choose(picker2, type, r, g, b, a, idx); }
    void DyeSkin3(int type, float r, float g, float b, float a, int idx) { Choose(picker3, type, r, g, b, a, idx); }

    void AskComplete();
    void CancelAsk();
    // The six purchases, each awaited; a refused one stops the set-up.
    // Ignored while a run is under way.
    void BuySkins();
    engine::Task<net::HttpResult> BuySkin(int skinId, int colorId);
    engine::Task<void> EquipSkins();
    void UnloadScene();
    bool IsBuying() const { return isBuying_; }

    void Awake() override;
    void Start() override;

private:
    void Paint(ColorPicker& p);
    void Move(ColorPicker& p, int num);
    void Choose(ColorPicker& p, int type, float r, float g, float b, float a, int idx);
    engine::Task<void> RunPurchases();

    bool isBuying_ = false;
};
