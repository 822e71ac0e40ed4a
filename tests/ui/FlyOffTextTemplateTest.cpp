/*
 * Checks the three ways into a fly-off template: reading its description from JSON, building it
 * over a layout, and loading the shipped one. The failure tests are tables in which each row
 * breaks one thing and names a piece of the error expected, so a refusal for another reason also
 * fails the test.
 */
#include "ui/worldspace/FlyOffTextTemplate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "support/WorldSpaceFixture.h"
#include "ui/worldspace/FlyOffText.h"
#include "ui/worldspace/LookAtCamera.h"

namespace zrv_test {
namespace {

using zrv::FlyOffTextTemplate;

// The rows of the first test find their pieces in this text by exact match, so a change of spacing
// or values here must be made there too.
const char* const GOOD = R"({"layout": "FlyOffText", "label": "Text", "scale": 0.02, "flyOffTime": 1.5,
    "flyDirection": [0, 3, 0],
    "flyCurve": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}],
    "fadeCurve": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]})";

TEST(FlyOffTextTemplateTest, ReadsADescriptionAndNamesTheFirstBadField) {
    const engine::Result<FlyOffTextTemplate::Description> read = FlyOffTextTemplate::Read(GOOD);
    ASSERT_TRUE(read) << read.Error();
    const FlyOffTextTemplate::Description& good = read.Value();
    EXPECT_EQ(good.Layout, "FlyOffText");
    EXPECT_EQ(good.LabelPath, "Text");
    EXPECT_FLOAT_EQ(good.FlyOffTime, 1.5f);
    EXPECT_EQ(good.FlyDirection, engine::Vector3(0.0f, 3.0f, 0.0f));
    // The start slope of 2 shows here: a cubic from 0 to 1 with slopes 2 and 0 gives 0.5 + 0.125 *
    // 2 = 0.75 halfway, where a straight line would give 0.5.
    EXPECT_FLOAT_EQ(good.FlyCurve.Evaluate(0.5f), 0.75f);

    struct Case {
        std::string From;
        std::string To;
        std::string Fault;
    };
    // Faults inside a curve are reported with the index of the key, counted from 0:
    // "fadeCurve/1/value" is the value of its second key.
    const Case cases[] = {
        {R"("scale")", R"("scal")", "unknown key \"scal\""},
        {R"("layout": "FlyOffText")", R"("layout": "")", "\"layout\""},
        {R"("flyOffTime": 1.5)", R"("flyOffTime": 0)", "\"flyOffTime\""},
        {R"([0, 3, 0])", R"([0, 3])", "\"flyDirection\""},
        {R"("outTangent": 2)", R"("outTangnet": 2)", "flyCurve/0"},
        {R"([{"time": 0, "value": 1}, {"time": 1, "value": 0}])", "[]", "\"fadeCurve\""},
        {R"({"time": 1, "value": 0})", R"({"time": 1, "value": "none"})", "fadeCurve/1/value"},
    };
    for (const Case& c : cases) {
        std::string text = GOOD;
        // Without a match, replace would throw out_of_range; this stops first and names the
        // missing piece.
        ASSERT_NE(text.find(c.From), std::string::npos) << c.From;
        text.replace(text.find(c.From), c.From.size(), c.To);
        const engine::Result<FlyOffTextTemplate::Description> bad = FlyOffTextTemplate::Read(text);
        EXPECT_FALSE(bad) << c.To;
        EXPECT_NE(bad.Error().find(c.Fault), std::string::npos) << c.To << ": " << bad.Error();
    }
}

TEST(FlyOffTextTemplateTest, ALayoutWithoutAWorldSpaceCanvasOrWithoutTheLabelIsRefused) {
    struct Case {
        std::string Layout;
        std::string LabelPath;
        std::string Fault;
    };
    // The first layout has a canvas group but no world-space canvas, the second the reverse. The
    // third has both, but its "Text" child carries no text widget.
    const Case cases[] = {
        {R"({"name": "Flat", "widgets": [{"type": "Canvas"}, {"type": "CanvasGroup"}]})", "", "world-space"},
        {R"({"name": "Bare", "widgets": [{"type": "Canvas", "renderMode": "WorldSpace"}]})", "",
         "canvas group"},
        {R"({"name": "Mute", "widgets": [{"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "CanvasGroup"}],
             "children": [{"name": "Text"}]})",
         "Text", "no text at \"Text\""},
    };
    for (const Case& c : cases) {
        const engine::Result<engine::Template> layout = engine::UiLayoutLoader::Parse(c.Layout, "test");
        // The layout itself must parse, so that the refusal below comes from Build.
        ASSERT_TRUE(layout) << layout.Error();
        // Flight gives a description that builds with a proper layout; only the label path varies
        // here.
        FlyOffTextTemplate::Description description = WorldSpaceScene::Flight();
        description.LabelPath = c.LabelPath;
        const engine::Result<engine::Template> built = FlyOffTextTemplate::Build(description, layout.Value());
        EXPECT_FALSE(built) << c.Fault;
        EXPECT_NE(built.Error().find(c.Fault), std::string::npos) << built.Error();
    }
}

TEST(FlyOffTextTemplateTest, TheShippedTemplateBuildsAFacingTextWithItsLabel) {
    // Captures from before the load, so errors logged while loading are counted.
    engine::LogCapture log;
    const std::optional<engine::Template> shipped = FlyOffTextTemplate::LoadShipped();
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(log.ErrorCount(), 0u);
    engine::Scene scene("Check");
    engine::GameObject& root = scene.CreateObject(shipped->Name);
    shipped->Build(root);
    const zrv::FlyOffText* text = root.GetComponent<zrv::FlyOffText>();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->Label(), nullptr);
    // A label left empty in the template stays hidden on every use, so the shipped one must hold
    // some text.
    EXPECT_FALSE(text->Label()->GetText().empty());
    EXPECT_NE(root.GetComponent<zrv::LookAtCamera>(), nullptr);
}

}  // namespace
}  // namespace zrv_test
