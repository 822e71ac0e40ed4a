/*
 * Builds the window manager's template list from layout files. LoadShipped calls Add once per
 * kind; Add loads the layout and wraps it with UiViewPrefab::Of, together with an optional
 * configure step. Loading happens right away, but the configure steps run later, each time the
 * manager builds a copy, so what they capture must be owned by the lambda. At that point the
 * widget tree and the element exist, and the element has not yet been initialised or shown.
 */
#include "ui/UiViewPrefabs.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/UiWidgets.h"
#include "ui/controls/SliderImageChanger.h"
#include "ui/controls/SlidingSwitch.h"
#include "ui/effects/LevelUpEffect.h"
#include "ui/effects/MoneyReceivedEffect.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/CheatsWindow.h"
#include "ui/windows/GlobalMapWindow.h"
#include "ui/windows/InvestmentButton.h"
#include "ui/windows/InvestmentWindow.h"
#include "ui/windows/LevelUpWindow.h"
#include "ui/windows/LocationPanel.h"
#include "ui/windows/RateUsWindow.h"
#include "ui/windows/SettingsWindow.h"
#include "ui/windows/WelcomeBackWindow.h"

namespace zrv {
namespace {

// Callers name T explicitly, since it cannot be deduced from a lambda passed as a std::function. A
// layout that fails to load adds no entry, and the remaining kinds are still registered.
template <typename T>
void Add(std::vector<UiViewPrefab>& prefabs, const std::string& layout, bool isModal,
         std::function<void(T&)> configure = {}) {
    if (std::optional<engine::Template> tmpl = engine::UiLayoutLoader::Load(layout)) {
        prefabs.push_back(UiViewPrefab::Of<T>(std::move(*tmpl), isModal, std::move(configure)));
    }
}

// The switch at `path`: its slider on the object, the handle button and picture on its "Handle" child.
void AddSwitch(engine::GameObject& root, const char* path) {
    // The handle is searched below the switch's own object, not below the window's root, so each
    // switch gets its own handle although the child name is shared.
    engine::GameObject* object = engine::UiLayoutLoader::Find(root, path);
    engine::GameObject* handle =
        object != nullptr ? engine::UiLayoutLoader::Find(*object, SettingsWindow::HANDLE) : nullptr;
    auto* slider = object != nullptr ? object->GetComponent<engine::Slider>() : nullptr;
    auto* button = handle != nullptr ? handle->GetComponent<engine::Button>() : nullptr;
    auto* image = handle != nullptr ? handle->GetComponent<engine::Image>() : nullptr;
    // All three parts are checked before any component is added, so a switch is either wired fully
    // or left untouched.
    if (slider == nullptr || button == nullptr || image == nullptr) {
        return;  // the window reports the missing switch when it is shown
    }
    object->AddComponent<SlidingSwitch>().SetParts(*slider, *button);
    object->AddComponent<SliderImageChanger>().SetParts(*slider, *image, UiViewPrefabs::SWITCH_OFF_PICTURE,
                                                        UiViewPrefabs::SWITCH_ON_PICTURE);
}

// Hands over the panel template and icon pictures before looking for the container, so the window
// has them even when its layout lacks that object.
void ConfigureGlobalMap(GlobalMapWindow& window, const engine::Template& panel) {
    window.SetPanelTemplate(panel);
    window.SetIconPictures(UiViewPrefabs::LocationIconPictures());
    engine::GameObject* locations =
        engine::UiLayoutLoader::Find(window.GetGameObject(), GlobalMapWindow::LOCATIONS);
    if (locations == nullptr) {
        return;
    }
    // Runs for every built copy of the window, so each starts with three panels under its
    // container before it is initialised.
    for (int i = 0; i < UiViewPrefabs::GLOBAL_MAP_TEMPLATE_PANELS; ++i) {
        GlobalMapWindow::CreatePanel(panel, *locations);
    }
}

}  // namespace

// Wraps the layout in a second template whose Build makes the widgets first and then adds the
// component to the same root.
engine::Template UiViewPrefabs::LocationPanelTemplate(engine::Template layout) {
    engine::Template panel;
    // The name is copied before the next statement moves the layout into the lambda; the other way
    // round it would be read from a moved-from object.
    panel.Name = layout.Name;
    panel.Build = [layout = std::move(layout)](engine::GameObject& root) {
        layout.Build(root);
        root.AddComponent<LocationPanel>();
    };
    return panel;
}

std::map<std::string, std::string> UiViewPrefabs::LocationIconPictures() {
    // The front end draws each track's outline for these names.
    return {{"Suburbs", "track:Suburbs"},
            {"Dunes", "track:Dunes"},
            {"Quarry", "track:Quarry"},
            {"Harbour", "track:Harbour"},
            {"Speedway", "track:Speedway"}};
}

// Order can matter: Show takes the first template whose kind matches, and a derived kind matches
// its base. A kind derived from another listed one should therefore come after it.
std::vector<UiViewPrefab> UiViewPrefabs::LoadShipped() {
    std::vector<UiViewPrefab> prefabs;
    Add<LevelUpWindow>(prefabs, "LevelUpWindow", true);
    Add<BoosterWindow>(prefabs, "BoosterWindow", true);
    Add<InvestmentWindow>(prefabs, "InvestmentWindow", true);
    Add<WelcomeBackWindow>(prefabs, "WelcomeBackWindow", true);
    // The one entry registered as not modal. Its speeds are set again on every copy built.
    Add<InvestmentButton>(prefabs, "InvestmentButton", false, [](InvestmentButton& button) {
        button.SetDescentSpeed(INVESTMENT_BUTTON_DESCENT_SPEED);
        button.SetSideWaysSpeed(INVESTMENT_BUTTON_SIDEWAYS_SPEED);
    });
    // Without the panel layout the map window is left out altogether. The wrapped panel template
    // is captured by value, so it lives as long as the map's template does.
    if (std::optional<engine::Template> panel = engine::UiLayoutLoader::Load("LocationPanel")) {
        Add<GlobalMapWindow>(prefabs, "GlobalMapWindow", true,
                             [panel = LocationPanelTemplate(std::move(*panel))](GlobalMapWindow& window) {
                                 ConfigureGlobalMap(window, panel);
                             });
    }
    Add<RateUsWindow>(prefabs, "RateUsWindow", true);
    Add<SettingsWindow>(prefabs, "SettingsWindow", true, [](SettingsWindow& window) {
        AddSwitch(window.GetGameObject(), SettingsWindow::SOUNDS_SWITCH);
        AddSwitch(window.GetGameObject(), SettingsWindow::MUSIC_SWITCH);
    });
    Add<CheatsWindow>(prefabs, "CheatsWindow", true);
    Add<LevelUpEffect>(prefabs, "LevelUpEffect", true);
    Add<MoneyReceivedEffect>(prefabs, "MoneyReceivedEffect", true);
    return prefabs;
}

}  // namespace zrv
