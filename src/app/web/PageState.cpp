/*
 * Builds the page's JSON snapshot on request, reading the live scene afresh and keeping nothing
 * between calls. The report, pause flag, clock, drawable size, counters and storage progress are
 * written first, since they need no scene. The rest comes from services resolved in the active
 * scene's container, and a part whose services are absent is left out. Screen positions have y
 * growing upwards and are flipped against the drawable height before they are written.
 */
#include "app/web/PageState.h"

#include <cmath>
#include <string>

#include "common/GameLayers.h"
#include "economy/ActualGameState.h"
#include "economy/GameController.h"
#include "economy/UpgradesManager.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/StorageSync.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/GameApplication.h"
#include "ui/hud/HUDController.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"

namespace app {
namespace {

// A tap's ray is taken on the terrain: aim at the ground under the car, as a finger on the car does.
constexpr float GROUND_PROBE_HEIGHT = 2.0f;
// Counted from the raised start, so the ray reaches 8 units below the car's position.
constexpr float GROUND_PROBE_LENGTH = 10.0f;

// Cars outside the view or not beyond the near plane are skipped, so an entry's index need not
// match its place in ActiveVehicles.
nlohmann::ordered_json Cars(const zrv::Location& location, const engine::Camera& camera, int height) {
    nlohmann::ordered_json cars = nlohmann::ordered_json::array();
    const uint32_t terrain = zrv::GameLayers::TERRAIN_MASK;
    for (const zrv::Vehicle* vehicle : location.ActiveVehicles) {
        // The car's own position stays the aim when the ray meets no terrain.
        engine::Vector3 aim = vehicle->GetGameObject().GetTransform().Position();
        engine::RaycastHit hit;
        if (engine::PhysicsWorld::Of(camera.GetScene())
                .Raycast(aim + engine::Vector3{0.0f, GROUND_PROBE_HEIGHT, 0.0f},
                         engine::Vector3{0.0f, -1.0f, 0.0f}, hit, GROUND_PROBE_LENGTH, terrain)) {
            aim = hit.Point;
        }
        const engine::Vector3 screen = camera.WorldToScreenPoint(aim);
        // The negated test also drops a car whose depth is NaN. The upper edges are exclusive: in
        // a view 540 pixels wide, x = 540 is out.
        if (!(screen.z > camera.NearClipPlane()) || screen.x < 0.0f || screen.y < 0.0f ||
            screen.x >= static_cast<float>(camera.PixelWidth()) ||
            screen.y >= static_cast<float>(camera.PixelHeight())) {
            continue;
        }
        // With a height of 960, a screen y of 200 is written as 760.
        cars.push_back({screen.x, static_cast<float>(height) - screen.y});
    }
    return cars;
}

nlohmann::ordered_json Button(engine::GameObject& root, const char* path, float price, int height) {
    engine::GameObject* object = engine::UiLayoutLoader::Find(root, path);
    const engine::RectTransform* rect =
        object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas =
        object != nullptr ? object->GetComponentInParent<engine::Canvas>() : nullptr;
    // A missing or inactive button becomes JSON null, so its key stays and a reader can tell it
    // from one that is shown but not pressable.
    if (rect == nullptr || canvas == nullptr || !object->IsActiveInHierarchy()) {
        return nullptr;
    }
    const engine::Rect units = rect->CanvasRect();
    const engine::Vector2 low = canvas->CanvasToScreen(engine::Vector2(units.X, units.Y));
    // The size is mapped as if it were a point, which relies on the canvas mapping scaling without
    // an offset.
    const engine::Vector2 size = canvas->CanvasToScreen(engine::Vector2(units.Width, units.Height));
    const engine::Button* button = object->GetComponent<engine::Button>();
    // The lower edge plus the height is the top edge: at height 960, a low.y of 100 and a size.y
    // of 80 give y = 780.
    return {{"x", low.x},
            {"y", static_cast<float>(height) - (low.y + size.y)},
            {"width", size.x},
            {"height", size.y},
            {"pressable", button != nullptr && button->CanBePressed()},
            // What a press spends: the price without its fraction.
            {"price", std::trunc(static_cast<double>(price))}};
}

}  // namespace

nlohmann::ordered_json PageState::Describe(engine::Engine& engine, const zrv::GameApplication& game,
                                           int drawableWidth, int drawableHeight, const Counters& counters) {
    nlohmann::ordered_json state;
    game.FillReport(state);
    state["paused"] = engine.IsApplicationPaused();
    state["time"] = engine.Time();
    state["drawable"] = {drawableWidth, drawableHeight};
    state["boosts"] = counters.Boosts;
    state["rescues"] = counters.Rescues;
    state["storage"] = {{"copies", engine::StorageSync::FlushCount()},
                        {"pending", engine::StorageSync::IsFlushPending()}};
    engine::Scene* scene = engine.ActiveScene();
    engine::Container* container = scene != nullptr ? engine::Container::Of(*scene) : nullptr;
    // Without a scene or a container the state ends here, so readers must expect cars, buttons and
    // finish_reward to be missing.
    if (container == nullptr) {
        return state;
    }
    const zrv::LocationsManager* locations = container->TryResolve<zrv::LocationsManager>();
    const zrv::GameController* controller = container->TryResolve<zrv::GameController>();
    const zrv::Location* location = locations != nullptr ? locations->CurrentLocation() : nullptr;
    const engine::Camera* camera = controller != nullptr ? controller->ActiveCamera() : nullptr;
    if (location != nullptr && camera != nullptr) {
        state["cars"] = Cars(*location, *camera, drawableHeight);
    }
    zrv::HUDController* hud = container->TryResolve<zrv::HUDController>();
    const zrv::UpgradesManager* upgrades = container->TryResolve<zrv::UpgradesManager>();
    if (hud != nullptr && upgrades != nullptr) {
        engine::GameObject& root = hud->GetGameObject();
        const int h = drawableHeight;
        state["buttons"] = {
            {"cars", Button(root, zrv::HUDController::ADD_CAR_BUTTON, upgrades->CurrentCarUpgradePrice(), h)},
            {"durability", Button(root, zrv::HUDController::ADD_DURABILITY_BUTTON,
                                  upgrades->CurrentDurabilityUpgradePrice(), h)},
            {"speed",
             Button(root, zrv::HUDController::ADD_SPEED_BUTTON, upgrades->CurrentSpeedUpgradePrice(), h)},
            {"reward",
             Button(root, zrv::HUDController::ADD_REWARD_BUTTON, upgrades->CurrentRewardUpgradePrice(), h)}};
    }
    // Inside this block, game is the resolved state and hides the parameter of the same name.
    if (zrv::ActualGameState* game = container->TryResolve<zrv::ActualGameState>()) {
        state["finish_reward"] = game->ActualFinishReward().Value().ToString();
    }
    return state;
}

}  // namespace app
