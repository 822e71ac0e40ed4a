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

bool Fail(std::string* error, std::string what) {
    if (error != nullptr) {
        *error = std::move(what);
    }
    return false;
}

bool IsFiniteNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

bool ReadNumber(const Json& object, const char* key, float& out, std::string* error) {
    if (!object.contains(key)) {
        return true;
    }
    if (!IsFiniteNumber(object[key])) {
        return Fail(error, fmt::format("\"{}\" must be a number", key));
    }
    out = object[key].get<float>();
    return true;
}

bool ReadCurve(const Json& object, const char* key, engine::AnimationCurve& out, std::string* error) {
    if (!object.contains(key) || !object[key].is_array() || object[key].empty()) {
        return Fail(error, fmt::format("\"{}\" must be a list of keys", key));
    }
    std::vector<engine::Keyframe> keys;
    for (size_t i = 0; i < object[key].size(); ++i) {
        const Json& entry = object[key][i];
        const std::string where = fmt::format("{}/{}", key, i);
        if (!entry.is_object()) {
            return Fail(error, fmt::format("\"{}\" must be an object", where));
        }
        for (const auto& [name, value] : entry.items()) {
            if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent") {
                return Fail(error, fmt::format("\"{}\": unknown key \"{}\"", where, name));
            }
            if (!IsFiniteNumber(value)) {
                return Fail(error, fmt::format("\"{}/{}\" must be a number", where, name));
            }
        }
        if (!entry.contains("time") || !entry.contains("value")) {
            return Fail(error, fmt::format("\"{}\" needs a \"time\" and a \"value\"", where));
        }
        engine::Keyframe k;
        k.Time = entry["time"].get<float>();
        k.Value = entry["value"].get<float>();
        k.InTangent = entry.value("inTangent", 0.0f);
        k.OutTangent = entry.value("outTangent", 0.0f);
        keys.push_back(k);
    }
    out = engine::AnimationCurve(std::move(keys));
    return true;
}

}  // namespace

std::optional<FlyOffTextTemplate::Description> FlyOffTextTemplate::Read(std::string_view text,
                                                                        std::string* error) {
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    static const std::initializer_list<const char*> KEYS = {
        "layout", "label", "scale", "flyOffTime", "flyDirection", "flyCurve", "fadeCurve"};
    for (const auto& [name, value] : json.items()) {
        bool isKnown = false;
        for (const char* key : KEYS) {
            isKnown = isKnown || name == key;
        }
        if (!isKnown) {
            Fail(error, fmt::format("unknown key \"{}\"", name));
            return std::nullopt;
        }
    }
    Description d;
    if (!json.contains("layout") || !json["layout"].is_string() ||
        json["layout"].get<std::string>().empty()) {
        Fail(error, "\"layout\" must name a layout");
        return std::nullopt;
    }
    d.Layout = json["layout"].get<std::string>();
    if (json.contains("label")) {
        if (!json["label"].is_string()) {
            Fail(error, "\"label\" must be a path");
            return std::nullopt;
        }
        d.LabelPath = json["label"].get<std::string>();
    }
    if (!ReadNumber(json, "scale", d.Scale, error) || !ReadNumber(json, "flyOffTime", d.FlyOffTime, error)) {
        return std::nullopt;
    }
    if (!(d.Scale > 0.0f)) {
        Fail(error, "\"scale\" must be above 0");
        return std::nullopt;
    }
    if (!(d.FlyOffTime > 0.0f)) {
        Fail(error, "\"flyOffTime\" must be above 0");
        return std::nullopt;
    }
    const Json& direction = json.contains("flyDirection") ? json["flyDirection"] : Json();
    if (!direction.is_array() || direction.size() != 3 || !IsFiniteNumber(direction[0]) ||
        !IsFiniteNumber(direction[1]) || !IsFiniteNumber(direction[2])) {
        Fail(error, "\"flyDirection\" must be a list of three numbers");
        return std::nullopt;
    }
    d.FlyDirection = {direction[0].get<float>(), direction[1].get<float>(), direction[2].get<float>()};
    if (!ReadCurve(json, "flyCurve", d.FlyCurve, error) ||
        !ReadCurve(json, "fadeCurve", d.FadeCurve, error)) {
        return std::nullopt;
    }
    return d;
}

std::optional<engine::Template> FlyOffTextTemplate::Build(const Description& description,
                                                          const engine::Template& layout,
                                                          std::string* error) {
    // Check the widgets once on a scratch scene, so that every copy finds them.
    {
        engine::Scene scratch("fly-off-text-check");
        engine::GameObject& root = scratch.CreateObject(layout.Name);
        layout.Build(root);
        const engine::Canvas* canvas = root.GetComponent<engine::Canvas>();
        if (canvas == nullptr || canvas->RenderMode() != engine::CanvasRenderMode::WorldSpace) {
            Fail(error, fmt::format("the root of layout \"{}\" is not a world-space canvas", layout.Name));
            return std::nullopt;
        }
        if (root.GetComponent<engine::CanvasGroup>() == nullptr) {
            Fail(error, fmt::format("the root of layout \"{}\" has no canvas group", layout.Name));
            return std::nullopt;
        }
        if (!description.LabelPath.empty()) {
            engine::GameObject* label = engine::UiLayoutLoader::Find(root, description.LabelPath);
            if (label == nullptr || label->GetComponent<engine::Text>() == nullptr) {
                Fail(error,
                     fmt::format("layout \"{}\" has no text at \"{}\"", layout.Name, description.LabelPath));
                return std::nullopt;
            }
        }
    }
    return engine::Template{
        layout.Name, [description, layout](engine::GameObject& root) {
            layout.Build(root);
            root.GetTransform().SetLocalScale(engine::Vector3::One() * description.Scale);
            engine::Canvas* canvas = root.GetComponent<engine::Canvas>();
            FlyOffText::Parts parts;
            if (!description.LabelPath.empty()) {
                parts.Label =
                    engine::UiLayoutLoader::Find(root, description.LabelPath)->GetComponent<engine::Text>();
            }
            parts.CanvasGroup = root.GetComponent<engine::CanvasGroup>();
            parts.FlyOffTime = description.FlyOffTime;
            parts.FlyDirection = description.FlyDirection;
            parts.FlyCurve = description.FlyCurve;
            parts.FadeCurve = description.FadeCurve;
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
    std::string error;
    const std::optional<Description> description = Read(*text, &error);
    if (!description) {
        engine::Log::Error("Fly-off text {} is not usable: {}", SHIPPED_FILE, error);
        return std::nullopt;
    }
    const std::optional<engine::Template> layout = engine::UiLayoutLoader::Load(description->Layout);
    if (!layout) {
        return std::nullopt;  // the loader has said why
    }
    std::optional<engine::Template> built = Build(*description, *layout, &error);
    if (!built) {
        engine::Log::Error("Fly-off text {} is not usable: {}", SHIPPED_FILE, error);
    }
    return built;
}

}  // namespace zrv
