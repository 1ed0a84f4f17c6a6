/*
 * Checks that a click on a CustomButton object raises onClick only while the button is both
 * interactable and enabled.
 */
#include "Props/CustomButton.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace {

TEST(CustomButton, ClicksReachOnClickOnlyWhileInteractable) {
    engine::Engine engine{{.virtualClock = true}};
    auto* object = engine::GameObject::Create("BuyButton");
    auto* button = object->AddComponent<CustomButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    engine::ui::EventSystem::Click(object);
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    engine::ui::EventSystem::Click(object);
    EXPECT_EQ(clicks, 1);

    // interactable is set back to true before the component is disabled, so the unchanged count
    // can come only from SetEnabled(false).
    button->interactable = true;
    button->SetEnabled(false);
    engine::ui::EventSystem::Click(object);
    EXPECT_EQ(clicks, 1);

    button->SetEnabled(true);
    engine::ui::EventSystem::Click(object);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
