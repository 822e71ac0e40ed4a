#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Template.h"
#include "ui/UiElementWith.h"
#include "ui/setups/GlobalMapWindowSetup.h"

namespace zrv {

class LocationPanel;
class LocationsManager;
class PortfolioManager;

// The global map: one panel per location in the game's order, available from the location's opening
// level and locked below it. Choosing another location loads it; any choice closes the map. Built afresh
// at every opening, so it shows the state of that moment. Works with or without a setup.
class GlobalMapWindow final : public UiElementWith<GlobalMapWindowSetup, SetupUse::Optional> {
  public:
    // Widget paths in the layout.
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    // Holds the location panels, stacked from its top in list order.
    static constexpr const char* LOCATIONS = "Panel/Locations";
    // Vertical gap between two panels, canvas units.
    static constexpr float PANEL_SPACING = 24.0f;

    void InjectDependencies(engine::Container& container) override;
    void Construct(LocationsManager& locationsManager, PortfolioManager& portfolio);

    // Scene data: what a panel beyond the template's own is a copy of, and the picture shown for each
    // location icon (an icon without an entry is its own picture).
    void SetPanelTemplate(engine::Template panel) { _panelTemplate = std::move(panel); }
    void SetIconPictures(std::map<std::string, std::string> pictures) { _iconPictures = std::move(pictures); }
    // Makes a panel from `panel` under `parent` (template building and copies).
    static LocationPanel& CreatePanel(const engine::Template& panel, engine::GameObject& parent);

    void Awake() override;
    engine::Result<void> Initialize(std::shared_ptr<GlobalMapWindowSetup> setup) override;

    const std::shared_ptr<GlobalMapWindowSetup>& Setup() const { return _setup; }
    const std::vector<LocationPanel*>& LocationPanels() const { return _locationPanels; }

  private:
    void FillLocations();
    void ArrangePanels();
    void OnLocationSelected(const std::string& locationName);

    engine::Button* _closeButton = nullptr;
    engine::GameObject* _locations = nullptr;
    std::vector<LocationPanel*> _locationPanels;
    LocationsManager* _locationsManager = nullptr;
    PortfolioManager* _portfolio = nullptr;
    engine::Template _panelTemplate;
    std::map<std::string, std::string> _iconPictures;
    std::shared_ptr<GlobalMapWindowSetup> _setup;
    engine::Subscription _closeClick;
};

}  // namespace zrv
