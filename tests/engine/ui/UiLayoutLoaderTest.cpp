/*
 * Checks how JSON text becomes a UI template and then live objects. Parse gives a result holding
 * either a template or an error text; the first test instantiates the template under a canvas and
 * reads the widgets back through Find, the second feeds in faulty JSON and compares the error
 * texts. The last test goes through Load, which reads below the root set with Resources::SetRoot
 * and reports trouble in the log. That root is static state, so it is set before loading and
 * cleared afterwards.
 */
#include "engine/ui/UiLayoutLoader.h"

#include <gtest/gtest.h>

#include <fstream>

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
#include "support/TempDirectory.h"

namespace {

// Shared by the first and the last test. The first has its expected rectangles, colours and values
// worked out from this text, so an edit to a size, anchor or position changes the numbers there;
// the last needs it only to load.
constexpr const char* WINDOW = R"({
  "name": "RewardWindow",
  "rect": {"stretch": true},
  "widgets": [{"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
  "children": [
    {"name": "Panel",
     "rect": {"anchor": [0.5, 0.5], "size": [800, 600], "position": [0, 40]},
     "widgets": [{"type": "Image", "color": "#20304080", "sprite": "panel", "fillAmount": 0.75}],
     "children": [
       {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 120]},
        "widgets": [{"type": "Text", "text": "Level <color=yellow>up</color>", "fontSize": 64, "alignment": "Left", "bold": true}]},
       {"name": "Claim", "widgets": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
       {"name": "Volume", "active": false, "widgets": [{"type": "Slider", "min": 0, "max": 10, "value": 4}]},
       {"name": "Confetti", "widgets": [{"type": "ParticleEffect", "effect": "confetti", "playOnEnable": true}]}
     ]}
  ]
})";

TEST(UiLayoutLoader, BuildsTheDescribedWidgetTree) {
    const engine::Result<engine::Template> parsed = engine::UiLayoutLoader::Parse(WINDOW, "window.json");
    ASSERT_TRUE(parsed) << parsed.Error();
    const engine::Template& tmpl = parsed.Value();
    EXPECT_EQ(tmpl.Name, "RewardWindow");

    engine::Scene scene("Test");
    engine::GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    scene.Awaken();
    // The scene is already awake here, so playOnEnable takes effect during the call: Confetti is
    // found playing below without a frame being run.
    engine::GameObject& root = scene.Instantiate(tmpl, &canvasObject);

    EXPECT_EQ(root.GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f);
    EXPECT_FALSE(root.GetComponent<engine::CanvasGroup>()->IsInteractable());
    engine::GameObject* panel = engine::UiLayoutLoader::Find(root, "Panel");
    ASSERT_NE(panel, nullptr);
    // The root stretches over a canvas of 1080 x 1920 units and the panel is centred in it: x =
    // (1080 - 800) / 2 = 140 and y = (1920 - 600) / 2 + 40 = 700, with y growing upwards.
    EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->CanvasRect(), (engine::Rect{140, 700, 800, 600}));
    const engine::Image& image = *panel->GetComponent<engine::Image>();
    EXPECT_EQ(image.SpriteName(), "panel");
    EXPECT_EQ(image.FillAmount(), 0.75f);
    // The hex digits are read in pairs as red, green, blue and alpha: 20 is 32, 30 is 48, 40 is 64
    // and 80 is 128, each over 255.
    EXPECT_EQ(image.Color(), (engine::Color{32.0f / 255, 48.0f / 255, 64.0f / 255, 128.0f / 255}));

    const engine::Text& title =
        *engine::UiLayoutLoader::Find(root, "Panel/Title")->GetComponent<engine::Text>();
    EXPECT_EQ(title.PlainText(), "Level up");
    EXPECT_EQ(title.FontSize(), 64.0f);
    EXPECT_EQ(title.Alignment(), engine::TextAlignment::Left);
    EXPECT_TRUE(title.IsBold());
    // Title is as wide as its panel and hangs from the top edge, which lies at 700 + 600 = 1300.
    // Its pivot of 1 puts its own top there, so its lower edge is 1300 - 120 = 1180.
    EXPECT_EQ(engine::UiLayoutLoader::Find(root, "Panel/Title")
                  ->GetComponent<engine::RectTransform>()
                  ->CanvasRect(),
              (engine::Rect{140, 1180, 800, 120}));

    engine::GameObject* claim = engine::UiLayoutLoader::Find(root, "Panel/Claim");
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->GetComponent<engine::Button>()->IsInteractable());
    EXPECT_EQ(claim->GetComponent<engine::RectTransform>(), nullptr);  // no rect given

    engine::GameObject* volume = engine::UiLayoutLoader::Find(root, "Panel/Volume");
    EXPECT_FALSE(volume->IsActiveSelf());
    EXPECT_EQ(volume->GetComponent<engine::Slider>()->Value(), 4.0f);
    EXPECT_EQ(volume->GetComponent<engine::Slider>()->MaxValue(), 10.0f);

    EXPECT_TRUE(engine::UiLayoutLoader::Find(root, "Panel/Confetti")
                    ->GetComponent<engine::ParticleEffect>()
                    ->IsPlaying());
    EXPECT_EQ(engine::UiLayoutLoader::Find(root, "Panel/Missing"), nullptr);

    // Every copy is a fresh, equal tree.
    engine::GameObject& second = scene.Instantiate(tmpl, &canvasObject);
    EXPECT_NE(&second, &root);
    EXPECT_NE(engine::UiLayoutLoader::Find(second, "Panel/Claim"), nullptr);
}

TEST(UiLayoutLoader, FaultsAreReportedWithTheirPathAndMakeNoTemplate) {
    struct Case {
        const char* Json;
        const char* Fragment;
    };
    // Locations are built from keys and list positions counted from zero:
    // /children/0/children/0/rect/size is the size of the first child's first child. An unknown
    // key at the root is reported under a bare slash.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "the root needs a \"name\""},
        {R"({"name": "W", "colour": "red"})", "/: unknown key \"colour\""},
        {R"({"name": "W", "widgets": [{"type": "Picture"}]})",
         "/widgets/0/type: unknown widget type \"Picture\""},
        {R"({"name": "W", "widgets": [{"alpha": 1}]})", "/widgets/0: a widget needs a \"type\""},
        {R"({"name": "W", "widgets": [{"type": "CanvasGroup", "alpha": 2}]})",
         "/widgets/0/alpha: must be between"},
        {R"({"name": "W", "widgets": [{"type": "Image", "color": "pink"}]})", "\"pink\" is not a colour"},
        {R"({"name": "W", "widgets": [{"type": "Text", "fontSize": "big"}]})",
         "/widgets/0/fontSize: must be a number"},
        {R"({"name": "W", "widgets": [{"type": "Text", "alignment": "Middle"}]})",
         "unknown alignment \"Middle\""},
        {R"({"name": "W", "widgets": [{"type": "Slider", "min": 5, "max": 1}]})", "\"max\" is below \"min\""},
        {R"({"name": "W", "widgets": [{"type": "Canvas", "renderMode": "Flat"}]})",
         "unknown render mode \"Flat\""},
        {R"({"name": "W", "children": [{"rect": {}}]})", "/children/0: a child needs a \"name\""},
        {R"({"name": "W", "children": [{"name": "A", "children": [{"name": "B", "rect": {"size": [1]}}]}]})",
         "/children/0/children/0/rect/size: must be a list of two numbers"},
        {R"({"name": "W", "children": {}})", "/children: must be a list"},
        {R"({"name": "W", "active": "yes"})", "/active: must be true or false"},
        {R"({"name": "W", "widgets": [{"type": "Button", "onClick": "x"}]})", "unknown key \"onClick\""},
    };
    for (const Case& c : cases) {
        const engine::Result<engine::Template> parsed = engine::UiLayoutLoader::Parse(c.Json, "bad.json");
        EXPECT_FALSE(parsed) << c.Json;
        const std::string& error = parsed.Error();
        EXPECT_NE(error.find(c.Fragment), std::string::npos) << c.Json << " -> " << error;
        // With a start position of 0, rfind can match only at the beginning, so this holds just
        // when the error opens with the source name given to Parse.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
    }
}

TEST(UiLayoutLoader, LoadsShippedLayoutsFromTheUiFolder) {
    support::TempDirectory resources;
    std::filesystem::create_directories(resources / "ui");
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before Load opens the file.
    std::ofstream(resources / "ui" / "Window.json") << WINDOW;
    // Valid JSON, but the name is a number: the file is found and then refused for its content,
    // which logs a different line from a file that is absent.
    std::ofstream(resources / "ui" / "Broken.json") << "{\"name\": 3}";
    engine::Resources::SetRoot(resources.Path());
    engine::LogCapture log;

    EXPECT_TRUE(engine::UiLayoutLoader::Load("Window"));
    EXPECT_FALSE(engine::UiLayoutLoader::Load("Broken"));
    EXPECT_TRUE(log.ContainsFragment("UI layout ui/Broken.json is not usable"));
    EXPECT_FALSE(engine::UiLayoutLoader::Load("Missing"));
    EXPECT_TRUE(log.Contains("UI layout ui/Missing.json is missing."));
    // The root outlives this test while the temporary directory does not, so it must not stay set
    // for later tests. The checks above are EXPECTs, which carry on after a failure, so this line
    // is still reached.
    engine::Resources::SetRoot({});
}

}  // namespace
