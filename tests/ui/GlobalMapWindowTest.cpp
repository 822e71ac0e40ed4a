/*
 * Opens the world map window through the controller and checks its location panels the way a
 * player sees and presses them. A test sets the level where it matters, composes the scene on a
 * location and then calls OpenMap, which also runs the frames that make the buttons work. The
 * panel helpers find parts by layout path to read visibility or text, or to press the go-to
 * button. A successful press closes the map, so a further choice needs a new OpenMap.
 */
#include "ui/windows/GlobalMapWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "support/WindowsFixture.h"
#include "ui/UiViewPrefabs.h"
#include "ui/windows/LocationPanel.h"
#include "world/Location.h"

namespace zrv::testing {
namespace {

class GlobalMapWindowTest : public WindowsFixture {
  protected:
    GlobalMapWindow* OpenMap() {
        Controller->OnGlobalMapOpen();
        Frames();  // the panels wire their buttons on their first frame
        return Ui->GetWindow<GlobalMapWindow>();
    }

    // The path must exist in the panel's layout, since the helpers below use the result at once.
    static engine::GameObject* Part(const LocationPanel& panel, const char* path) {
        return engine::UiLayoutLoader::Find(panel.GetGameObject(), path);
    }
    static bool IsShown(const LocationPanel& panel, const char* path) {
        return Part(panel, path)->IsActiveInHierarchy();
    }
    static std::string TextOf(const LocationPanel& panel, const char* path) {
        return Part(panel, path)->GetComponent<engine::Text>()->GetText();
    }
    static bool PressGoTo(const LocationPanel& panel) {
        return Part(panel, LocationPanel::GO_TO_LOCATION_BUTTON)->GetComponent<engine::Button>()->Press();
    }
};

TEST_F(GlobalMapWindowTest, ThreeTemplatePanelsGetTwoCopiesForFiveLocationsInOrder) {
    Compose(LOCATIONS[0]);
    GlobalMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    const std::vector<LocationPanel*>& panels = map->LocationPanels();
    ASSERT_EQ(panels.size(), 5u);
    engine::GameObject* container = panels.front()->GetGameObject().Parent();
    // An exact count also shows that the container holds nothing but location panels.
    ASSERT_EQ(container->ChildCount(), 5u);
    for (size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        // Copies follow the template's panels under the same parent, in location order.
        EXPECT_EQ(container->Child(i), &panels[i]->GetGameObject());
        EXPECT_EQ(TextOf(*panels[i], LocationPanel::LOCATION_NAME_TEXT), LOCATIONS[i]);
        EXPECT_EQ(TextOf(*panels[i], LocationPanel::LOCATION_OPEN_LEVEL_TEXT),
                  "LEVEL " + std::to_string(i + 1));
    }
    // Ties the numbers together at compile time: five locations less three template panels leaves
    // the two copies.
    static_assert(UiViewPrefabs::GLOBAL_MAP_TEMPLATE_PANELS == 3);
}

TEST_F(GlobalMapWindowTest, ALocationOpensAtItsOpeningLevelAndIsLockedBelowIt) {
    Portfolio->Level().Set(3);
    Compose(LOCATIONS[0]);
    GlobalMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        size_t Index;  // opening level Index + 1
        bool IsAvailable;
    };
    // Level 3 sits on the boundary: index 3 opens at level 4 and is locked, index 2 opens at level
    // 3 and is available. The locked case must come first, because the available one closes the
    // map that both cases read.
    for (const Case c : {Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE(c.Index);
        const LocationPanel& panel = *map->LocationPanels()[c.Index];
        for (const char* part : {LocationPanel::OPEN_LOCATION_SECTION, LocationPanel::NORMAL_BACK,
                                 LocationPanel::LOCATION_PROGRESS}) {
            EXPECT_EQ(IsShown(panel, part), c.IsAvailable) << part;
        }
        for (const char* part : {LocationPanel::LOCATION_LOCKED_SECTION, LocationPanel::LOCKED_BACK}) {
            EXPECT_EQ(IsShown(panel, part), !c.IsAvailable) << part;
        }
        const auto* icon = Part(panel, LocationPanel::LOCATION_ICON)->GetComponent<engine::Image>();
        const auto* name = Part(panel, LocationPanel::LOCATION_NAME_TEXT)->GetComponent<engine::Text>();
        // The colour stays white in both states and the alpha alone marks the lock, with a fainter
        // icon than name.
        EXPECT_EQ(icon->Color(), engine::Color(1.0f, 1.0f, 1.0f, c.IsAvailable ? 1.0f : 0.196f));
        EXPECT_EQ(name->Color(), engine::Color(1.0f, 1.0f, 1.0f, c.IsAvailable ? 1.0f : 0.5f));
        // The go-to button lies in the open section: a locked location cannot be chosen.
        EXPECT_EQ(PressGoTo(panel), c.IsAvailable);
        if (c.IsAvailable) {
            break;  // the choice closed the map
        }
    }
}

TEST_F(GlobalMapWindowTest, ChoosingALocationLoadsItOnlyWhenItIsNotTheCurrentOneAndClosesTheMap) {
    Portfolio->Level().Set(5);
    Compose(LOCATIONS[0]);
    struct Case {
        size_t Index;
        const char* Expected;
        int Loads;
    };
    int changes = 0;
    engine::Subscription counter = Bus.SubscribeNoArgs<LocationChangedSignal>([&changes] { ++changes; });
    // Zeroed after subscribing, so a call made during the subscription itself would not count.
    changes = 0;
    // Index 0 is already the current location, so no change signal is expected. Index 3 opens at
    // level 4, which level 5 covers, and gives one signal.
    for (const Case c : {Case{0, LOCATIONS[0], 0}, Case{3, LOCATIONS[3], 1}}) {
        SCOPED_TRACE(c.Index);
        const int before = changes;
        GlobalMapWindow* map = OpenMap();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(PressGoTo(*map->LocationPanels()[c.Index]));
        // No frame has run since the press: the manager stops returning the window at once,
        // although its object lives on through the fade-out.
        EXPECT_EQ(Ui->GetWindow<GlobalMapWindow>(), nullptr);
        EXPECT_EQ(Current()->LocationName, c.Expected);
        EXPECT_EQ(changes - before, c.Loads);
        Frames(8);  // the fade-out ends and the map is destroyed
    }
}

}  // namespace
}  // namespace zrv::testing
