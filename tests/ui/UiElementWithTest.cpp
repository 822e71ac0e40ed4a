/*
 * Checks how an element with a typed setup record treats a fitting record, none, and one of
 * another kind. Two test elements, one requiring its record and one accepting none, are shown
 * through the real UiManager and note what their typed Initialize receives. A refused element
 * never reaches Initialize, so Show returns null and an error is logged.
 */
#include "ui/UiElementWith.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/UiFixture.h"

namespace {

using support::UiFixture;
using zrv::SetupUse;

// The default text marks a record that arrived intact, as opposed to the "-" noted for none.
struct NoteSetup : zrv::AbstractUiSetup {
    std::string Note = "note";
};
struct OtherSetup : zrv::AbstractUiSetup {};

// Records the record each initialisation was given ("-" for none).
template <SetupUse Use>
class NoteElement final : public zrv::UiElementWith<NoteSetup, Use> {
  public:
    std::vector<std::string> Seen;

    engine::Result<void> Initialize(std::shared_ptr<NoteSetup> setup) override {
        Seen.push_back(setup ? setup->Note : "-");
        return {};
    }
};
using RequiredNote = NoteElement<SetupUse::Required>;
using OptionalNote = NoteElement<SetupUse::Optional>;

// The builder adds nothing, because only initialisation matters here.
engine::Template Layout(const std::string& name) {
    return {name, [](engine::GameObject&) {}};
}

std::vector<zrv::UiViewPrefab> Prefabs() {
    std::vector<zrv::UiViewPrefab> prefabs;
    prefabs.push_back(zrv::UiViewPrefab::Of<RequiredNote>(Layout("RequiredNote"), false));
    prefabs.push_back(zrv::UiViewPrefab::Of<OptionalNote>(Layout("OptionalNote"), false));
    return prefabs;
}

struct SetupCase {
    const char* Name;
    std::shared_ptr<zrv::AbstractUiSetup> Setup;
    // What Initialize sees; nothing when the element is refused before it.
    const char* RequiredSees;
    const char* OptionalSees;
};

TEST(UiElementWithTest, DowncastsTheSetupOnceAndRefusesAMissingRequiredRecord) {
    const std::vector<SetupCase> cases = {
        {"own record", std::make_shared<NoteSetup>(), "note", "note"},
        {"no record", nullptr, nullptr, "-"},
        {"another kind's record", std::make_shared<OtherSetup>(), nullptr, "-"},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fixture per case, so that the error counts start at zero.
        UiFixture ui{Prefabs()};

        RequiredNote* required = ui.Manager->Show<RequiredNote>(c.Setup);
        if (c.RequiredSees != nullptr) {
            ASSERT_NE(required, nullptr);
            EXPECT_EQ(required->Seen, std::vector<std::string>{c.RequiredSees});
            EXPECT_EQ(ui.Log.ErrorCount(), 0u);
        } else {
            EXPECT_EQ(required, nullptr);
            EXPECT_TRUE(ui.Log.ContainsFragment("cannot be initialised: its setup is missing or not a "));
            EXPECT_TRUE(ui.Log.ContainsFragment("NoteSetup"));
            // Exactly one error: the refusal is reported once and not again by the manager.
            EXPECT_EQ(ui.Log.ErrorCount(), 1u);
        }

        // A record of the wrong kind reaches an optional element as no record at all, and the
        // element is still shown.
        OptionalNote* optional = ui.Manager->Show<OptionalNote>(c.Setup);
        ASSERT_NE(optional, nullptr);
        EXPECT_EQ(optional->Seen, std::vector<std::string>{c.OptionalSees});
    }
}

}  // namespace
