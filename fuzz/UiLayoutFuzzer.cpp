// The window layout loader on any bytes: a template or an error naming the path; a template builds its
// widget tree in a scene.
#include "FuzzSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiLayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const engine::Result<engine::Template> layout =
        engine::UiLayoutLoader::Parse(fuzz::Text(data, size), "fuzz.json");
    if (!layout) {
        if (layout.Error().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    engine::Scene scene("Fuzz");
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    scene.Awaken();
    scene.Instantiate(layout.Value(), &canvas);
    return 0;
}
