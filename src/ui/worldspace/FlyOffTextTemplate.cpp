/*
 * Turns a JSON description and a widget layout into a template that builds fly-off texts.
 * LoadShipped runs the whole path: it reads the file, Read checks it and converts it to a
 * Description, the loader fetches the layout named there, and Build joins the two. Read and Build
 * return their errors without logging them; LoadShipped logs them and returns no template.
 */
#include "ui/worldspace/FlyOffTextTemplate.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/worldspace/FlyOffText.h"
#include "ui/worldspace/LookAtCamera.h"

namespace zrv {
namespace {

using Json = nlohmann::json;

// The type is tested first because converting a value that is not a number, such as a string,
// would throw.
bool IsFiniteNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

// A missing key is no error: `out` keeps the value it came with, which for Read is the default in
// Description. A key that is present must hold a number, so null is refused.
engine::Result<void> ReadNumber(const Json& object, const char* key, float& out) {
    if (!object.contains(key)) {
        return {};
    }
    if (!IsFiniteNumber(object[key])) {
        return engine::Fail(fmt::format("\"{}\" must be a number", key));
    }
    out = object[key].get<float>();
    return {};
}

// Unlike the numbers, a curve is required and needs at least one key. `out` is assigned only after
// every key has passed, so a failure leaves it as it was.
engine::Result<void> ReadCurve(const Json& object, const char* key, engine::AnimationCurve& out) {
    if (!object.contains(key) || !object[key].is_array() || object[key].empty()) {
        return engine::Fail(fmt::format("\"{}\" must be a list of keys", key));
    }
    std::vector<engine::Keyframe> keys;
    for (size_t i = 0; i < object[key].size(); ++i) {
        const Json& entry = object[key][i];
        // Gives messages a path into the file: the third key of the fly curve is "flyCurve/2", and
        // its bad time is reported as "flyCurve/2/time".
        const std::string where = fmt::format("{}/{}", key, i);
        if (!entry.is_object()) {
            return engine::Fail(fmt::format("\"{}\" must be an object", where));
        }
        // Checks every member before any is converted, so the reads below meet only numbers.
        // Refusing unknown names also catches a misspelt tangent, which would otherwise pass as a
        // missing one and become 0.
        for (const auto& [name, value] : entry.items()) {
            if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent") {
                return engine::Fail(fmt::format("\"{}\": unknown key \"{}\"", where, name));
            }
            if (!IsFiniteNumber(value)) {
                return engine::Fail(fmt::format("\"{}/{}\" must be a number", where, name));
            }
        }
        if (!entry.contains("time") || !entry.contains("value")) {
            return engine::Fail(fmt::format("\"{}\" needs a \"time\" and a \"value\"", where));
        }
        engine::Keyframe k;
        k.Time = entry["time"].get<float>();
        k.Value = entry["value"].get<float>();
        // Tangents are optional; one left out is 0, a flat slope at that key.
        k.InTangent = entry.value("inTangent", 0.0f);
        k.OutTangent = entry.value("outTangent", 0.0f);
        keys.push_back(k);
    }
    out = engine::AnimationCurve(std::move(keys));
    return {};
}

}  // namespace

engine::Result<FlyOffTextTemplate::Description> FlyOffTextTemplate::Read(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which the next line
    // turns into an ordinary failure.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return engine::Fail("not a JSON object");
    }
    static const std::initializer_list<const char*> KEYS = {
        "layout", "label", "scale", "flyOffTime", "flyDirection", "flyCurve", "fadeCurve"};
    // Optional keys make this check necessary: a misspelt "flyOffTime" would otherwise go
    // unnoticed and leave the flight at its default of 1 second.
    for (const auto& [name, value] : json.items()) {
        bool isKnown = false;
        for (const char* key : KEYS) {
            isKnown = isKnown || name == key;
        }
        if (!isKnown) {
            return engine::Fail(fmt::format("unknown key \"{}\"", name));
        }
    }
    Description d;
    if (!json.contains("layout") || !json["layout"].is_string() ||
        json["layout"].get<std::string>().empty()) {
        return engine::Fail("\"layout\" must name a layout");
    }
    d.Layout = json["layout"].get<std::string>();
    if (json.contains("label")) {
        if (!json["label"].is_string()) {
            return engine::Fail("\"label\" must be a path");
        }
        d.LabelPath = json["label"].get<std::string>();
    }
    if (engine::Result<void> scale = ReadNumber(json, "scale", d.Scale); !scale) {
        return engine::Fail(scale.Error());
    }
    if (engine::Result<void> time = ReadNumber(json, "flyOffTime", d.FlyOffTime); !time) {
        return engine::Fail(time.Error());
    }
    // Tested after the conversion to float, so a positive number too small for a float, such as
    // 1e-60, has become 0 and is refused. A missing key passes with its default of 1.
    if (!(d.Scale > 0.0f)) {
        return engine::Fail("\"scale\" must be above 0");
    }
    if (!(d.FlyOffTime > 0.0f)) {
        return engine::Fail("\"flyOffTime\" must be above 0");
    }
    // A missing key is replaced by a null value, which fails the array test below, so absence and
    // a wrong type share one message. The lookup needs the `contains` test because indexing a
    // const object with an absent key is undefined.
    const Json& direction = json.contains("flyDirection") ? json["flyDirection"] : Json();
    if (!direction.is_array() || direction.size() != 3 || !IsFiniteNumber(direction[0]) ||
        !IsFiniteNumber(direction[1]) || !IsFiniteNumber(direction[2])) {
        return engine::Fail("\"flyDirection\" must be a list of three numbers");
    }
    d.FlyDirection = {direction[0].get<float>(), direction[1].get<float>(), direction[2].get<float>()};
    if (engine::Result<void> fly = ReadCurve(json, "flyCurve", d.FlyCurve); !fly) {
        return engine::Fail(fly.Error());
    }
    if (engine::Result<void> fade = ReadCurve(json, "fadeCurve", d.FadeCurve); !fade) {
        return engine::Fail(fade.Error());
    }
    return d;
}

engine::Result<engine::Template> FlyOffTextTemplate::Build(const Description& description,
                                                           const engine::Template& layout) {
    // Check the widgets once on a scratch scene, so that every copy finds them.
    {
        // The scratch scene lives only in this block. It goes through the same layout build as the
        // real copies, so a bad layout is reported here as a failure instead of surfacing when a
        // copy is made.
        engine::Scene scratch("fly-off-text-check");
        engine::GameObject& root = scratch.CreateObject(layout.Name);
        layout.Build(root);
        const engine::Canvas* canvas = root.GetComponent<engine::Canvas>();
        if (canvas == nullptr || canvas->RenderMode() != engine::CanvasRenderMode::WorldSpace) {
            return engine::Fail(
                fmt::format("the root of layout \"{}\" is not a world-space canvas", layout.Name));
        }
        if (root.GetComponent<engine::CanvasGroup>() == nullptr) {
            return engine::Fail(fmt::format("the root of layout \"{}\" has no canvas group", layout.Name));
        }
        // An empty path skips the search, and the copies are then built with a null label, which
        // FlyOffText accepts.
        if (!description.LabelPath.empty()) {
            engine::GameObject* label = engine::UiLayoutLoader::Find(root, description.LabelPath);
            if (label == nullptr || label->GetComponent<engine::Text>() == nullptr) {
                return engine::Fail(
                    fmt::format("layout \"{}\" has no text at \"{}\"", layout.Name, description.LabelPath));
            }
        }
    }
    // The lambda captures the description and the layout by value, because the template outlives
    // the locals that LoadShipped passes in.
    return engine::Template{
        layout.Name, [description, layout](engine::GameObject& root) {
            layout.Build(root);
            root.GetTransform().SetLocalScale(engine::Vector3::One() * description.Scale);
            engine::Canvas* canvas = root.GetComponent<engine::Canvas>();
            FlyOffText::Parts parts;
            if (!description.LabelPath.empty()) {
                // The result of Find is used without a test because the scratch build has already
                // found a text at this path.
                parts.Label =
                    engine::UiLayoutLoader::Find(root, description.LabelPath)->GetComponent<engine::Text>();
            }
            parts.CanvasGroup = root.GetComponent<engine::CanvasGroup>();
            parts.FlyOffTime = description.FlyOffTime;
            parts.FlyDirection = description.FlyDirection;
            parts.FlyCurve = description.FlyCurve;
            parts.FadeCurve = description.FadeCurve;
            // The parts are set while the copy is being built, before it can be spawned: OnSpawned
            // needs the label and Update needs the curves and the flight time.
            root.AddComponent<FlyOffText>().SetParts(std::move(parts));
            root.AddComponent<LookAtCamera>().SetFacingCanvas(canvas);
        }};
}

std::optional<engine::Template> FlyOffTextTemplate::LoadShipped() {
    const std::optional<std::string> text = engine::Resources::ReadText(SHIPPED_FILE);
    if (!text) {
        engine::Log::Error("Fly-off text {} is missing.", SHIPPED_FILE);
        return std::nullopt;
    }
    const engine::Result<Description> description = Read(*text);
    if (!description) {
        engine::Log::Error("Fly-off text {} is not usable: {}", SHIPPED_FILE, description.Error());
        return std::nullopt;
    }
    // The layout can be loaded only now, since its name comes from the description.
    const std::optional<engine::Template> layout = engine::UiLayoutLoader::Load(description.Value().Layout);
    if (!layout) {
        return std::nullopt;  // the loader has said why
    }
    engine::Result<engine::Template> built = Build(description.Value(), *layout);
    if (!built) {
        engine::Log::Error("Fly-off text {} is not usable: {}", SHIPPED_FILE, built.Error());
        return std::nullopt;
    }
    return std::move(built).Value();
}

}  // namespace zrv
