#pragma once
// The match's first-time help popups: each keyword's help shows until the
// player closes it with "do not show again" on.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class IngamePopupManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> popup_help;
    engine::Ref<engine::ui::Text> txt_helpPopup;
    engine::Ref<engine::ui::Toggle> toggle_noMoreHelp;
    engine::Ref<engine::ui::Button> btn_helpPopupOK;

    // "noLiar", "liar", "spy", "oneWord" or "userInfo"; nothing once the
    // player asked not to see it again, nor for another keyword.
    void ShowHelpPopup(std::string_view keyword);
    // Hides the popup and stores whether it shows again.
    void CloseIngameHelpPopupWindow(std::string_view keyword);

    // The stored preference of a keyword's help ("help_" + keyword); none
    // for an unknown keyword.
    static std::optional<std::string> StoredKey(std::string_view keyword);

private:
    static std::optional<std::string> HelpText(std::string_view keyword);
};

// The help popup on its own canvas in `scene` (null: the one being built),
// drawn over the match: a dimmed screen with a window of title
// "txt_helpPopupTitle", text, toggle and OK; hidden.
IngamePopupManager* MakeIngamePopupManager(engine::SceneData* scene, engine::ui::Name name, int sortingOrder);
