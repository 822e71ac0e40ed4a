/*
 * Turns JSON layout text into a template that can build the described object tree again and again.
 * Load reads the resource and hands it to Parse, which builds it once in a throwaway scene to find
 * faults and returns a template whose function repeats that build on a given root. Both builds go
 * through NodeBuilder, which walks the nodes depth first and stops at the first fault, leaving one
 * message with the JSON path. Find is separate: it looks up an object in a built tree by its path
 * of names.
 */
#include "engine/ui/UiLayoutLoader.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Applies one layout node to an object. The same code checks a layout at load time (on a scratch scene)
// and builds it at instantiation, so a layout that loaded always builds.
class NodeBuilder {
  public:
    // Applies the node's rect, then its widgets in list order, then its children by recursion, and
    // last its active flag. The path grows with the recursion and serves only for messages; the
    // root's is empty. A failure returns at once and leaves the object partly built, so the caller
    // has to discard it, as Parse does with its scratch scene.
    bool Build(const Json& node, GameObject& object, const std::string& path) {
        if (!node.is_object()) {
            return Fail(path, "a node must be an object");
        }
        if (!CheckKeys(node, path, {"name", "active", "rect", "widgets", "children"})) {
            return false;
        }
        // The name is only type-checked here, as the object was created before this call. The
        // lookup must follow contains: operator[] on a const JSON object requires the key to be
        // there.
        if (node.contains("name") && !node["name"].is_string()) {
            return Fail(path + "/name", "must be text");
        }
        if (node.contains("rect") &&
            !BuildRect(node["rect"], object.AddComponent<RectTransform>(), path + "/rect")) {
            return false;
        }
        if (node.contains("widgets")) {
            const Json& widgets = node["widgets"];
            if (!widgets.is_array()) {
                return Fail(path + "/widgets", "must be a list");
            }
            for (size_t i = 0; i < widgets.size(); ++i) {
                if (!BuildWidget(widgets[i], object, fmt::format("{}/widgets/{}", path, i))) {
                    return false;
                }
            }
        }
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) {
                return Fail(path + "/children", "must be a list");
            }
            for (size_t i = 0; i < children.size(); ++i) {
                const Json& child = children[i];
                const std::string childPath = fmt::format("{}/children/{}", path, i);
                if (!child.is_object() || !child.contains("name") || !child["name"].is_string()) {
                    return Fail(childPath, "a child needs a \"name\"");
                }
                GameObject& childObject =
                    object.GetScene().CreateObject(child["name"].get<std::string>(), &object);
                if (!Build(child, childObject, childPath)) {
                    return false;
                }
            }
        }
        bool active = true;
        if (!ReadBool(node, "active", path, active)) {
            return false;
        }
        if (!active) {
            object.SetActive(false);
        }
        return true;
    }

    // The message of the step that failed.
    std::string TakeError() { return std::move(_error); }

  private:
    // Keeps the message and returns false, so a caller can report and leave in one statement. A
    // fault in the first child's size reads "/children/0/rect/size: must be a list of two
    // numbers"; the root's empty path is shown as "/".
    bool Fail(const std::string& path, const std::string& what) {
        _error = (path.empty() ? "/" : path) + ": " + what;
        return false;
    }

    // Refuses keys outside the list. The readers below take a missing key as "use the default", so
    // without this check a misspelt key would be dropped without a word.
    bool CheckKeys(const Json& object, const std::string& path, std::initializer_list<const char*> allowed) {
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* name : allowed) {
                known = known || key == name;
            }
            if (!known) {
                return Fail(path, fmt::format("unknown key \"{}\"", key));
            }
        }
        return true;
    }

    // Like the other readers, returns true and leaves out untouched when the key is missing, so
    // the caller must put the default in out first. False means the key is there with a bad value
    // and the error is set.
    bool ReadBool(const Json& object, const char* key, const std::string& path, bool& out) {
        if (!object.contains(key)) {
            return true;
        }
        if (!object[key].is_boolean()) {
            return Fail(path + "/" + key, "must be true or false");
        }
        out = object[key].get<bool>();
        return true;
    }

    bool ReadNumber(const Json& object, const char* key, const std::string& path, float& out,
                    float min = -1e30f, float max = 1e30f) {
        if (!object.contains(key)) {
            return true;
        }
        const Json& value = object[key];
        if (!value.is_number()) {
            return Fail(path + "/" + key, "must be a number");
        }
        const double v = value.get<double>();
        // The test is done in double before the cast. The default limits of 1e30 lie well inside
        // the range of float, so the cast cannot overflow; 1e35, for example, is refused. The
        // negated form would refuse NaN too.
        if (!(v >= min && v <= max)) {
            return Fail(path + "/" + key, fmt::format("must be between {} and {}", min, max));
        }
        out = static_cast<float>(v);
        return true;
    }

    bool ReadInt(const Json& object, const char* key, const std::string& path, int& out) {
        if (!object.contains(key)) {
            return true;
        }
        const Json& value = object[key];
        // A number written as 3.0 is stored by the parser as floating point and is refused here.
        // The limits are tested as long long, before the value is narrowed to int.
        if (!value.is_number_integer() || value.get<long long>() < -1000000 ||
            value.get<long long>() > 1000000) {
            return Fail(path + "/" + key, "must be a whole number between -1000000 and 1000000");
        }
        out = value.get<int>();
        return true;
    }

    bool ReadVector(const Json& object, const char* key, const std::string& path, Vector2& out) {
        if (!object.contains(key)) {
            return true;
        }
        const Json& value = object[key];
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
            return Fail(path + "/" + key, "must be a list of two numbers");
        }
        out = {value[0].get<float>(), value[1].get<float>()};
        return true;
    }

    bool ReadText(const Json& object, const char* key, const std::string& path, std::string& out) {
        if (!object.contains(key)) {
            return true;
        }
        if (!object[key].is_string()) {
            return Fail(path + "/" + key, "must be text");
        }
        out = object[key].get<std::string>();
        return true;
    }

    // A named value of an enumeration; `what` names it in the error ("render mode").
    template <typename E, size_t N>
    bool ReadEnum(const Json& object, const char* key, const std::string& path,
                  const std::pair<std::string_view, E> (&names)[N], const char* what, E& out) {
        std::string text;
        if (!object.contains(key)) {
            return true;
        }
        if (!ReadText(object, key, path, text)) {
            return false;
        }
        // Names match exactly, case included: "left" is an unknown alignment, while "Left" is
        // found. The first match ends the search, and out changes only then.
        for (const auto& [name, value] : names) {
            if (text == name) {
                out = value;
                return true;
            }
        }
        return Fail(path + "/" + key, fmt::format("unknown {} \"{}\"", what, text));
    }

    bool ReadColor(const Json& object, const char* key, const std::string& path, Color& out) {
        std::string text;
        if (!object.contains(key)) {
            return true;
        }
        if (!ReadText(object, key, path, text)) {
            return false;
        }
        if (!Text::TryParseColor(text, out)) {
            return Fail(path + "/" + key,
                        fmt::format("\"{}\" is not a colour (#RRGGBB, #RRGGBBAA or a name)", text));
        }
        return true;
    }

    // Applies the keys from general to specific, whatever their order in the JSON: stretch, then
    // anchor, then the single fields, which overwrite what came before. With "anchor": [0.5, 0.5]
    // and "anchorMin": [0, 0.5], AnchorMin ends as (0, 0.5). Values go straight into the target,
    // so a later fault leaves the earlier ones applied.
    bool BuildRect(const Json& rect, RectTransform& target, const std::string& path) {
        if (!rect.is_object()) {
            return Fail(path, "must be an object");
        }
        if (!CheckKeys(rect, path,
                       {"anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "stretch"})) {
            return false;
        }
        bool stretch = false;
        if (!ReadBool(rect, "stretch", path, stretch)) {
            return false;
        }
        if (stretch) {
            target.Stretch();
        }
        Vector2 anchor;
        if (rect.contains("anchor")) {
            if (!ReadVector(rect, "anchor", path, anchor)) {
                return false;
            }
            target.SetAnchors(anchor);
        }
        return ReadVector(rect, "anchorMin", path, target.AnchorMin) &&
               ReadVector(rect, "anchorMax", path, target.AnchorMax) &&
               ReadVector(rect, "pivot", path, target.Pivot) &&
               ReadVector(rect, "position", path, target.AnchoredPosition) &&
               ReadVector(rect, "size", path, target.SizeDelta);
    }

    // Picks the component by "type" and follows one pattern: read the keys into locals that hold
    // the defaults, and call the setters only after all reads succeed. Except for Button, the
    // component is added before its keys are read, so a fault can leave one with its initial
    // values on the object.
    bool BuildWidget(const Json& widget, GameObject& object, const std::string& path) {
        if (!widget.is_object() || !widget.contains("type") || !widget["type"].is_string()) {
            return Fail(path, "a widget needs a \"type\"");
        }
        const std::string type = widget["type"].get<std::string>();
        if (type == "Canvas") {
            return BuildCanvas(widget, object.AddComponent<Canvas>(), path);
        }
        if (type == "CanvasGroup") {
            CanvasGroup& group = object.AddComponent<CanvasGroup>();
            // These are passed to the setters even when the JSON leaves the keys out, so they, not
            // the component's own initial values, are the layout defaults.
            float alpha = 1.0f;
            bool interactable = true;
            bool blocks = true;
            if (!CheckKeys(widget, path, {"type", "alpha", "interactable", "blocksRaycasts"}) ||
                !ReadNumber(widget, "alpha", path, alpha, 0.0f, 1.0f) ||
                !ReadBool(widget, "interactable", path, interactable) ||
                !ReadBool(widget, "blocksRaycasts", path, blocks)) {
                return false;
            }
            group.SetAlpha(alpha);
            group.SetInteractable(interactable);
            group.SetBlockingRaycasts(blocks);
            return true;
        }
        if (type == "Image") {
            Image& image = object.AddComponent<Image>();
            Color color = Color::White();
            float fill = 1.0f;
            std::string sprite;
            bool raycastTarget = true;
            if (!CheckKeys(widget, path, {"type", "color", "fillAmount", "sprite", "raycastTarget"}) ||
                !ReadColor(widget, "color", path, color) ||
                !ReadNumber(widget, "fillAmount", path, fill, 0.0f, 1.0f) ||
                !ReadText(widget, "sprite", path, sprite) ||
                !ReadBool(widget, "raycastTarget", path, raycastTarget)) {
                return false;
            }
            image.SetColor(color);
            image.SetFillAmount(fill);
            image.SetSpriteName(std::move(sprite));
            image.SetRaycastTarget(raycastTarget);
            return true;
        }
        if (type == "Text") {
            return BuildText(widget, object.AddComponent<Text>(), path);
        }
        if (type == "Button") {
            bool interactable = true;
            if (!CheckKeys(widget, path, {"type", "interactable"}) ||
                !ReadBool(widget, "interactable", path, interactable)) {
                return false;
            }
            object.AddComponent<Button>().SetInteractable(interactable);
            return true;
        }
        if (type == "Slider") {
            Slider& slider = object.AddComponent<Slider>();
            float min = 0.0f;
            float max = 1.0f;
            float value = 0.0f;
            bool interactable = true;
            if (!CheckKeys(widget, path, {"type", "min", "max", "value", "interactable"}) ||
                !ReadNumber(widget, "min", path, min) || !ReadNumber(widget, "max", path, max) ||
                !ReadNumber(widget, "value", path, value) ||
                !ReadBool(widget, "interactable", path, interactable)) {
                return false;
            }
            // Runs on the final values, defaults included: a slider with only "min": 2 fails,
            // because max is still 1. Equal limits pass.
            if (max < min) {
                return Fail(path, "\"max\" is below \"min\"");
            }
            slider.SetRange(min, max);
            // The value is not compared with the limits above; min 0, max 10 and value 20 pass the
            // checks, and 20 is handed over after the range is set.
            slider.SetValueWithoutNotify(value);
            slider.SetInteractable(interactable);
            return true;
        }
        if (type == "ParticleEffect") {
            ParticleEffect& effect = object.AddComponent<ParticleEffect>();
            std::string name;
            bool playOnEnable = false;
            if (!CheckKeys(widget, path, {"type", "effect", "playOnEnable"}) ||
                !ReadText(widget, "effect", path, name) ||
                !ReadBool(widget, "playOnEnable", path, playOnEnable)) {
                return false;
            }
            effect.SetEffectName(std::move(name));
            effect.SetPlayingOnEnable(playOnEnable);
            return true;
        }
        return Fail(path + "/type", fmt::format("unknown widget type \"{}\"", type));
    }

    bool BuildCanvas(const Json& widget, Canvas& canvas, const std::string& path) {
        if (!CheckKeys(widget, path,
                       {"type", "renderMode", "referenceResolution", "match", "planeDistance", "sortOrder",
                        "worldSize"})) {
            return false;
        }
        static constexpr std::pair<std::string_view, CanvasRenderMode> MODES[] = {
            {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
            {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
            {"WorldSpace", CanvasRenderMode::WorldSpace}};
        CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay;
        // Starting from the canvas's own values means a missing key writes back what was there.
        // The render mode, match and sort order use fixed defaults instead.
        Vector2 resolution = canvas.ReferenceResolution();
        Vector2 worldSize = canvas.RootRect().Size();
        float match = 0.0f;
        float planeDistance = canvas.PlaneDistance();
        int sortOrder = 0;
        if (!ReadEnum(widget, "renderMode", path, MODES, "render mode", mode) ||
            !ReadVector(widget, "referenceResolution", path, resolution) ||
            !ReadVector(widget, "worldSize", path, worldSize) ||
            !ReadNumber(widget, "match", path, match, 0.0f, 1.0f) ||
            !ReadNumber(widget, "planeDistance", path, planeDistance) ||
            !ReadInt(widget, "sortOrder", path, sortOrder)) {
            return false;
        }
        if (!(resolution.x > 0.0f && resolution.y > 0.0f)) {
            return Fail(path + "/referenceResolution", "must be positive");
        }
        canvas.SetRenderMode(mode);
        canvas.SetReferenceResolution(resolution);
        canvas.SetWorldSize(worldSize);
        canvas.SetMatchWidthOrHeight(match);
        canvas.SetPlaneDistance(planeDistance);
        canvas.SetSortOrder(sortOrder);
        return true;
    }

    bool BuildText(const Json& widget, Text& label, const std::string& path) {
        std::string text;
        float fontSize = label.FontSize();
        Color color = Color::White();
        static constexpr std::pair<std::string_view, TextAlignment> ALIGNMENTS[] = {
            {"Left", TextAlignment::Left},
            {"Center", TextAlignment::Center},
            {"Right", TextAlignment::Right}};
        TextAlignment alignment = label.Alignment();
        bool isBold = label.IsBold();
        if (!CheckKeys(widget, path, {"type", "text", "fontSize", "color", "alignment", "bold"}) ||
            !ReadBool(widget, "bold", path, isBold) || !ReadText(widget, "text", path, text) ||
            !ReadNumber(widget, "fontSize", path, fontSize, 1.0f, 1000.0f) ||
            !ReadColor(widget, "color", path, color) ||
            !ReadEnum(widget, "alignment", path, ALIGNMENTS, "alignment", alignment)) {
            return false;
        }
        label.SetAlignment(alignment);
        label.SetBold(isBold);
        label.SetColor(color);
        // SetFontSize ignores a size of zero or less without a sign; the 1 to 1000 limit above
        // turns such a size into a load error.
        label.SetFontSize(fontSize);
        // Setting the text splits it into runs, and untagged runs take the label's colour, so the
        // colour is in place first. A malformed colour tag is no load error; it is shown as
        // written.
        label.SetText(std::move(text));
        return true;
    }

    std::string _error;
};

}  // namespace

Result<Template> UiLayoutLoader::Parse(std::string_view text, const std::string& source) {
    auto fail = [&](const std::string& what) { return Fail(source + ": " + what); };
    // With false as the last argument the parser throws nothing on bad input and returns a
    // discarded value, tested next.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        return fail("not valid JSON");
    }
    if (!parsed.is_object() || !parsed.contains("name") || !parsed["name"].is_string()) {
        return fail("/: the root needs a \"name\"");
    }
    // The template's function outlives this call, so it holds the JSON through a shared pointer;
    // copies of the function share one parsed tree, and const keeps a build from changing it for
    // the next.
    auto layout = std::make_shared<const Json>(std::move(parsed));
    const std::string name = (*layout)["name"].get<std::string>();
    // Check by building once into a scratch scene that never wakes.
    {
        Scene scratch("ui-layout-check");
        NodeBuilder checker;
        if (!checker.Build(*layout, scratch.CreateObject(name), "")) {
            return fail(checker.TakeError());
        }
    }
    // The result of Build is not looked at: the same JSON went through the same code above. A new
    // builder for each call keeps error text from passing between builds.
    return Template{name, [layout](GameObject& root) { NodeBuilder().Build(*layout, root, ""); }};
}

// Nothing is cached: each call reads, parses and trial-builds the layout again, so a caller that
// opens a window often should keep the template.
std::optional<Template> UiLayoutLoader::Load(const std::string& name) {
    const std::string resource = "ui/" + name + ".json";
    const std::optional<std::string> text = Resources::ReadText(resource);
    if (!text) {
        Log::Error("UI layout {} is missing.", resource);
        return std::nullopt;
    }
    Result<Template> tmpl = Parse(*text, resource);
    if (!tmpl) {
        Log::Error("UI layout {} is not usable: {}", resource, tmpl.Error());
        return std::nullopt;
    }
    return std::move(tmpl).Value();
}

// Takes one name off the path per turn and steps to that child. For "Panel/OkButton" the first
// turn finds Panel and leaves "OkButton"; the second finds no slash, takes the rest and empties
// the path. An empty path returns the root itself, a closing slash changes nothing, and a missing
// child ends the walk with null. An object whose name contains a slash cannot be reached.
GameObject* UiLayoutLoader::Find(GameObject& root, std::string_view path) {
    GameObject* current = &root;
    while (current != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        current = current->FindChild(std::string(part));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
}

}  // namespace engine
