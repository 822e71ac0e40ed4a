/*
 * Shows one panel per location in a vertical list and loads the location the player picks. Awake
 * collects the panels the layout already has, Initialize checks them and stores the setup, and
 * FillLocations pairs panels with the manager's locations by index, copying the template when
 * there are too few. ArrangePanels then stacks them from the top. A panel's click comes back
 * through OnLocationSelected, which switches location if needed and hides the window.
 */
#include "ui/windows/GlobalMapWindow.h"

#include "balance/LocationsBalanceConfig.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayoutLoader.h"
#include "portfolio/PortfolioManager.h"
#include "ui/UiManager.h"
#include "ui/UiWidgets.h"
#include "ui/windows/LocationPanel.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {

void GlobalMapWindow::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &GlobalMapWindow::Construct);
}

void GlobalMapWindow::Construct(LocationsManager& locationsManager, PortfolioManager& portfolio) {
    _locationsManager = &locationsManager;
    _portfolio = &portfolio;
}

// A template that already carries a LocationPanel keeps it; the component is added only when
// absent, so the result is always valid.
LocationPanel& GlobalMapWindow::CreatePanel(const engine::Template& panel, engine::GameObject& parent) {
    engine::GameObject& object = parent.GetScene().Instantiate(panel, &parent);
    LocationPanel* found = object.GetComponent<LocationPanel>();
    return found != nullptr ? *found : object.AddComponent<LocationPanel>();
}

void GlobalMapWindow::Awake() {
    engine::GameObject& root = GetGameObject();
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _locations = engine::UiLayoutLoader::Find(root, LOCATIONS);
    // Starts from an empty list, so a repeated call does not collect the same panels twice.
    _locationPanels.clear();
    if (_locations == nullptr) {
        return;
    }
    for (size_t i = 0; i < _locations->ChildCount(); ++i) {
        // Only direct children count, in child order, and that order decides which location each
        // panel gets. Children without the component are skipped.
        if (auto* panel = _locations->Child(i)->GetComponent<LocationPanel>()) {
            _locationPanels.push_back(panel);
        }
    }
}

engine::Result<void> GlobalMapWindow::Initialize(std::shared_ptr<GlobalMapWindowSetup> setup) {
    // At least one panel is required even though more can be copied: FillLocations takes the
    // parent for the copies from the first one.
    if (_closeButton == nullptr || _locations == nullptr || _locationPanels.empty()) {
        return engine::Fail("its layout lacks the close button or a location panel");
    }
    // Widgets are looked up in every panel before anything is filled, so a faulty layout fails
    // before the setup is stored or a click is bound.
    for (LocationPanel* panel : _locationPanels) {
        if (!panel->FindWidgets()) {
            return engine::Fail("a location panel lacks a widget");
        }
    }
    _setup = std::move(setup);
    _closeClick = _closeButton->OnClick().Add([this] {
        if (!IsClosing()) {
            GetUiManager().Hide(*this);
        }
    });
    FillLocations();
    return {};
}

// Reuses the layout's panels first and copies the rest. With 2 panels and 5 locations, indices 0
// and 1 use the existing ones and 2 to 4 each create a copy.
void GlobalMapWindow::FillLocations() {
    LocationsBalanceConfig* table = LocationsBalanceConfig::Instance();
    const int level = _portfolio->Level().Value();
    const std::vector<LocationTemplate>& locations = _locationsManager->Locations;
    for (size_t i = 0; i < locations.size(); ++i) {
        if (i >= _locationPanels.size()) {
            LocationPanel& copy =
                CreatePanel(_panelTemplate, *_locationPanels.front()->GetGameObject().Parent());
            // Copies are made after Initialize's check, so each needs its own lookup. A failure
            // here is logged rather than returned: the faulty copy is destroyed before it enters
            // the list, and the loop stops because the next copy would come from the same
            // template. The panels filled so far are still arranged.
            if (!copy.FindWidgets()) {
                engine::Log::Error("{}: a copied location panel lacks a widget.", Description());
                copy.GetGameObject().GetScene().Destroy(copy.GetGameObject());
                break;
            }
            // Added at index i exactly, since the list grows by one per pass; the access below
            // depends on it.
            _locationPanels.push_back(&copy);
        }
        LocationPanel& panel = *_locationPanels[i];
        const LocationTemplate& location = locations[i];
        const auto picture = _iconPictures.find(location.LocationIcon);
        // An icon without an entry in _iconPictures is used as the picture name itself.
        panel.SetLocationIcon(picture != _iconPictures.end() ? picture->second : location.LocationIcon);
        panel.SetLocationName(location.LocationName);
        panel.SetLocationProgress(_locationsManager->GetLocationProgress(location.LocationName));
        // Captures the name by value, so the handler does not depend on the manager's list staying
        // unchanged.
        panel.OnGoToLocationClick = [this, name = location.LocationName] { OnLocationSelected(name); };
        // A location without a balance row has no opening level to wait for.
        const LocationBalance* row = table != nullptr ? table->GetById(location.LocationName) : nullptr;
        const int openingLevel = row != nullptr ? row->OpeningLevel : 0;
        // Reaching the opening level is enough: with an opening level of 5, level 4 is locked and
        // level 5 is available.
        panel.SetLocationAvailable(level >= openingLevel);
        panel.SetLocationOpeningLevel(openingLevel);
    }
    ArrangePanels();
}

// Lays the panels out by their own heights, so they may differ. With heights of 200 and 150, the
// first sits at 0, the second at -(200 + PANEL_SPACING), and a third would be another 150 +
// PANEL_SPACING lower.
void GlobalMapWindow::ArrangePanels() {
    float top = 0.0f;
    for (LocationPanel* panel : _locationPanels) {
        auto* rect = panel->GetGameObject().GetComponent<engine::RectTransform>();
        if (rect == nullptr) {
            continue;
        }
        // Both anchors on the parent's top centre make SizeDelta.y the panel's real height, which
        // the running offset relies on. With the pivot on the top edge, the position is where the
        // panel begins.
        rect->AnchorMin = rect->AnchorMax = engine::Vector2(0.5f, 1.0f);
        rect->Pivot = engine::Vector2(0.5f, 1.0f);
        rect->AnchoredPosition = engine::Vector2(0.0f, -top);
        top += rect->SizeDelta.y + PANEL_SPACING;
    }
}

void GlobalMapWindow::OnLocationSelected(const std::string& locationName) {
    if (IsClosing()) {
        return;
    }
    const Location* current = _locationsManager->CurrentLocation();
    // Picking the location already being played only closes the window and does not load it again.
    // With no current location, the pick is loaded.
    if (current == nullptr || current->LocationName != locationName) {
        _locationsManager->LoadLocation(locationName);
    }
    GetUiManager().Hide(*this);
}

}  // namespace zrv
