/*
 * Exercises the manager's stack of open elements: showing, re-showing, lookup by kind, hiding,
 * fading, failed setups and timed effects. The tests follow an element from its template through
 * Init into a canvas layer and the open list, and out again to its deletion, which comes in a
 * later frame than its removal from the list. Window sounds, layer children and log lines serve as
 * the visible traces. The fixture's frames last 0.125 s, so 4 of them make the half-second fade
 * and 24 the three seconds of an effect.
 */
#include "ui/UiManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "support/UiFixture.h"
#include "ui/TypeNames.h"
#include "ui/effects/AbstractVisualEffect.h"

namespace {

using support::UiFixture;
using zrv::CanvasType;
using zrv::UiViewPrefab;

struct NoteSetup : zrv::AbstractUiSetup {
    explicit NoteSetup(std::string note) : Note(std::move(note)) {}
    std::string Note;
};

// Records its initialisations; accepts a NoteSetup or none.
class RecordingElement : public zrv::AbstractUiElement {
  public:
    std::vector<std::string> Inits;

    engine::Result<void> Init(const std::shared_ptr<zrv::AbstractUiSetup>& setup) override {
        auto note = std::dynamic_pointer_cast<NoteSetup>(setup);
        // A missing setup is accepted, but one of another type is refused before anything is
        // noted. Inits therefore lists successful initialisations only.
        if (setup && !note) {
            return engine::Fail("it needs a NoteSetup");
        }
        Inits.push_back(note ? note->Note : "-");
        return {};
    }
};
// Left open for derivation so that lookups by a base kind can be tested against DerivedNoteWindow.
class NoteWindow : public RecordingElement {};
class DerivedNoteWindow final : public NoteWindow {};
class PanelWindow final : public RecordingElement {};
// Has no entry in Prefabs on purpose.
class UnlistedWindow final : public zrv::AbstractUiElement {
  public:
    engine::Result<void> Init(const std::shared_ptr<zrv::AbstractUiSetup>&) override { return {}; }
};
class TestEffect final : public zrv::AbstractVisualEffect {};

// Without a canvas group there is no alpha to animate, which is how TestEffect comes to skip the
// fade.
engine::Template Layout(const std::string& name, bool hasCanvasGroup = true) {
    return {name, [hasCanvasGroup](engine::GameObject& root) {
                if (hasCanvasGroup) {
                    root.AddComponent<engine::CanvasGroup>();
                }
            }};
}

class UiManagerTest : public ::testing::Test {
  protected:
    // The order matters: searches take the first template that fits, and DerivedNoteWindow would
    // also fit a request for NoteWindow. The flag after the layout marks the element as modal;
    // PanelWindow is the one that is not.
    static std::vector<UiViewPrefab> Prefabs() {
        std::vector<UiViewPrefab> prefabs;
        prefabs.push_back(UiViewPrefab::Of<NoteWindow>(Layout("NoteWindow"), true));
        prefabs.push_back(UiViewPrefab::Of<DerivedNoteWindow>(Layout("DerivedNoteWindow"), true));
        prefabs.push_back(UiViewPrefab::Of<PanelWindow>(Layout("PanelWindow"), false));
        prefabs.push_back(UiViewPrefab::Of<TestEffect>(Layout("TestEffect", false), true));
        return prefabs;
    }

    std::vector<zrv::AbstractUiElement*> Open() const { return _ui.Manager->OpenElements(); }

    UiFixture _ui{Prefabs()};
};

TEST_F(UiManagerTest, ShowingAnOpenKindInitialisesAndShowsTheSameElementAgain) {
    NoteWindow* first = _ui.Manager->Show<NoteWindow>(std::make_shared<NoteSetup>("a"));
    ASSERT_NE(first, nullptr);
    NoteWindow* second = _ui.Manager->Show<NoteWindow>(std::make_shared<NoteSetup>("b"));

    EXPECT_EQ(second, first);
    // Both setups reach the one element, in the order of the calls.
    EXPECT_EQ(first->Inits, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Open(), (std::vector<zrv::AbstractUiElement*>{first}));
    // Re-showing an open element sounds again, although nothing new is created.
    EXPECT_EQ(_ui.WindowSounds(), 2);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 1u);
    EXPECT_TRUE(first->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

// The note is shown second but goes to another canvas. Children are thus numbered per layer, while
// the open list keeps the order of showing across layers.
TEST_F(UiManagerTest, NewElementsGoLastIntoTheirLayerAndTheStack) {
    auto* panel = _ui.Manager->Show<PanelWindow>();
    auto* note = _ui.Manager->Show<NoteWindow>(nullptr, CanvasType::TopCanvas);
    auto* derived = _ui.Manager->Show<DerivedNoteWindow>();
    ASSERT_TRUE(panel && note && derived);

    EXPECT_EQ(&panel->GetGameObject(), _ui.Layers[0]->Child(0));
    EXPECT_EQ(&derived->GetGameObject(), _ui.Layers[0]->Child(1));
    EXPECT_EQ(&note->GetGameObject(), _ui.Layers[1]->Child(0));
    EXPECT_EQ(Open(), (std::vector<zrv::AbstractUiElement*>{panel, note, derived}));
}

TEST_F(UiManagerTest, KindsMatchTheirOwnAndDerivedKindsOldestFirst) {
    // Templates are searched in order: the NoteWindow template comes before the derived one.
    auto* derived = _ui.Manager->Show<DerivedNoteWindow>();
    EXPECT_EQ(_ui.Manager->GetWindow<NoteWindow>(), derived);  // the oldest element that is a NoteWindow
    EXPECT_EQ(_ui.Manager->Show<NoteWindow>(), derived);       // re-shown, not duplicated
    EXPECT_EQ(derived->Inits.size(), 2u);
    EXPECT_EQ(_ui.Manager->GetWindow<PanelWindow>(), nullptr);

    // Hiding by the base kind closes the derived element too. With nothing open any more, the next
    // Show has to create one, and this time the template order decides.
    _ui.Manager->Hide<NoteWindow>();
    EXPECT_TRUE(Open().empty());
    auto* note = _ui.Manager->Show<NoteWindow>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(dynamic_cast<DerivedNoteWindow*>(note), nullptr);  // the first template of the kind
}

TEST_F(UiManagerTest, AKindWithoutTemplateIsReportedAndChangesNothing) {
    EXPECT_EQ(_ui.Manager->Show<UnlistedWindow>(), nullptr);
    EXPECT_TRUE(
        _ui.Log.Contains("There is NO window with type " + zrv::TypeNames::Of(typeid(UnlistedWindow))));
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(_ui.WindowSounds(), 0);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 0u);
}

TEST_F(UiManagerTest, MisuseIsReportedWithTheThreeErrorLines) {
    auto* note = _ui.Manager->Show<NoteWindow>();
    ASSERT_NE(note, nullptr);
    _ui.Manager->Hide(*note);
    // The first Hide was valid and made its sound; the failed calls below must add none.
    const int sounds = _ui.WindowSounds();
    _ui.Log.Clear();

    _ui.Manager->Hide(*note);  // fading out, no longer open
    EXPECT_TRUE(_ui.Log.Contains("The is no UI element NoteWindow (" +
                                 zrv::TypeNames::Of(typeid(NoteWindow)) + ") in windows stack."));
    _ui.Manager->Hide<PanelWindow>();
    EXPECT_TRUE(_ui.Log.Contains("The is no UI element of type " + zrv::TypeNames::Of(typeid(PanelWindow)) +
                                 " in windows stack."));
    EXPECT_EQ(_ui.Log.ErrorCount(), 2u);
    EXPECT_EQ(_ui.WindowSounds(), sounds);

    _ui.Log.Clear();
    // Looking for something that is not open is an ordinary question, so it returns null and logs
    // nothing, unlike hiding it.
    EXPECT_EQ(_ui.Manager->GetWindow<PanelWindow>(), nullptr);
    EXPECT_TRUE(_ui.Log.Lines().empty());
}

TEST_F(UiManagerTest, ModalElementsFadeInAndOutOverHalfASecond) {
    auto* note = _ui.Manager->Show<NoteWindow>();
    ASSERT_NE(note, nullptr);
    engine::CanvasGroup& group = *note->GetCanvasGroup();
    EXPECT_EQ(group.Alpha(), 0.0f);
    // 0.375 s into the fade, so the alpha lies strictly between its ends.
    _ui.Frames(3);
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 1.0f);
    _ui.Frames(1);  // 0.5 s
    EXPECT_EQ(group.Alpha(), 1.0f);

    // Taken before hiding, since a watch can still be asked once the element is deleted, whereas
    // the element pointer cannot.
    const engine::LifetimeToken::Watch lifetime = note->Lifetime();
    _ui.Manager->Hide(*note);
    // Out of the stack at once, still on screen while it fades.
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(_ui.Manager->GetWindow<NoteWindow>(), nullptr);
    // One sound for opening and one for closing; the end of the fade adds none.
    EXPECT_EQ(_ui.WindowSounds(), 2);
    _ui.Frames(3);
    EXPECT_TRUE(lifetime.IsAlive());
    EXPECT_GT(group.Alpha(), 0.0f);

    // A new showing meanwhile makes a fresh element beside the fading one.
    auto* fresh = _ui.Manager->Show<NoteWindow>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, note);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 2u);

    // The fourth frame since Hide completes the old element's fade and deletes it. The group
    // reference and the note pointer must not be used after this; the fresh element stays.
    _ui.Frames(1);
    EXPECT_FALSE(lifetime.IsAlive());
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 1u);
    EXPECT_EQ(Open(), (std::vector<zrv::AbstractUiElement*>{fresh}));
}

TEST_F(UiManagerTest, ElementsThatDoNotFadeAppearAndGoAtOnce) {
    // PanelWindow: not modal; TestEffect: modal without a canvas group.
    auto* panel = _ui.Manager->Show<PanelWindow>();
    auto* effect = _ui.Manager->Show<TestEffect>();
    ASSERT_TRUE(panel && effect);
    const auto* panelGroup = panel->GetCanvasGroup();
    ASSERT_NE(panelGroup, nullptr);
    // Having a canvas group is not enough for a fade: the element must be modal as well.
    EXPECT_EQ(panelGroup->Alpha(), 1.0f);
    EXPECT_FALSE(panelGroup->IsFading());

    const engine::LifetimeToken::Watch panelLife = panel->Lifetime();
    const engine::LifetimeToken::Watch effectLife = effect->Lifetime();
    _ui.Manager->Hide(*panel);
    _ui.Manager->Hide(*effect);
    // Hidden from view within the call, while the object itself lives on until the next frame, so
    // it can still be read here.
    EXPECT_FALSE(panel->GetGameObject().IsActiveInHierarchy());
    _ui.Frames(1);
    EXPECT_FALSE(panelLife.IsAlive());
    EXPECT_FALSE(effectLife.IsAlive());
    // Two showings and two closings, each with its sound, fade or not.
    EXPECT_EQ(_ui.WindowSounds(), 4);
}

// The object is created before Init can refuse it, so it has to be removed again: it never enters
// the open list, makes no sound, and has left its layer one frame later.
TEST_F(UiManagerTest, AnElementThatCannotTakeItsSetupIsDiscarded) {
    struct OtherSetup : zrv::AbstractUiSetup {};
    EXPECT_EQ(_ui.Manager->Show<NoteWindow>(std::make_shared<OtherSetup>()), nullptr);
    EXPECT_TRUE(_ui.Log.ContainsFragment("cannot be initialised: it needs a NoteSetup"));
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(_ui.WindowSounds(), 0);
    _ui.Frames(1);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 0u);
}

TEST_F(UiManagerTest, AnElementDestroyedByOtherMeansCountsAsClosed) {
    auto* note = _ui.Manager->Show<NoteWindow>();
    ASSERT_NE(note, nullptr);
    // Goes past the manager, straight to the scene. The object is only marked here and deleted in
    // a later frame, so the manager must already ignore an entry it still holds.
    note->GetGameObject().GetScene().Destroy(note->GetGameObject());

    EXPECT_EQ(_ui.Manager->GetWindow<NoteWindow>(), nullptr);
    _ui.Manager->Hide<NoteWindow>();
    EXPECT_TRUE(_ui.Log.ContainsFragment("The is no UI element of type"));
    auto* fresh = _ui.Manager->Show<NoteWindow>();
    ASSERT_NE(fresh, nullptr);
    // Compared before the next frame, while both objects still exist; after a deletion the address
    // could be reused.
    EXPECT_NE(fresh, note);
    _ui.Frames(1);  // the destroyed one is deleted; its entry is dropped
    EXPECT_EQ(Open(), (std::vector<zrv::AbstractUiElement*>{fresh}));
    EXPECT_EQ(_ui.Manager->GetWindow<NoteWindow>(), fresh);
}

TEST_F(UiManagerTest, HideAllWindowsClosesEverythingSilently) {
    auto* note = _ui.Manager->Show<NoteWindow>();
    auto* panel = _ui.Manager->Show<PanelWindow>();
    ASSERT_TRUE(note && panel);
    const int sounds = _ui.WindowSounds();
    // Closes the modal and the non-modal element alike, but without the sound that Hide makes.
    _ui.Manager->HideAllWindows();
    EXPECT_TRUE(Open().empty());
    // Both pointers are still valid, as no frame has run since the call.
    EXPECT_TRUE(note->IsClosing());
    EXPECT_TRUE(panel->IsClosing());
    EXPECT_EQ(_ui.WindowSounds(), sounds);
    // Four frames cover the longer of the two closings, the fade of the modal note.
    _ui.Frames(4);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 0u);
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST_F(UiManagerTest, EffectsCloseThreeSecondsAfterTheirFirstShowing) {
    auto* effect = _ui.Manager->Show<TestEffect>();
    ASSERT_NE(effect, nullptr);
    _ui.Frames(16);  // 2 s
    // Re-showing returns the same effect and does not postpone its end: it still closes at 3 s,
    // not at 5 s.
    EXPECT_EQ(_ui.Manager->Show<TestEffect>(), effect);
    _ui.Frames(7);  // 2.875 s
    EXPECT_EQ(_ui.Manager->GetWindow<TestEffect>(), effect);
    _ui.Frames(1);  // 3 s
    EXPECT_EQ(_ui.Manager->GetWindow<TestEffect>(), nullptr);
    // Two showings and one closing by the timer.
    EXPECT_EQ(_ui.WindowSounds(), 3);
    // Runs on to 6 s. The timer of the second showing finds the effect gone, and must neither log
    // an error nor sound.
    _ui.Frames(24);  // past the second timer at 5 s
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
    EXPECT_EQ(_ui.WindowSounds(), 3);
}

// A timer belongs to the element it was started for, not to its kind. The first effect is hidden
// at 1 s and replaced; its timer runs out at 3 s and must spare the replacement, which closes at 1
// + 3 = 4 s.
TEST_F(UiManagerTest, AnEffectClosedByItsOpenerIsLeftAloneByItsTimer) {
    auto* effect = _ui.Manager->Show<TestEffect>();
    ASSERT_NE(effect, nullptr);
    _ui.Frames(8);
    _ui.Manager->Hide<TestEffect>();
    auto* again = _ui.Manager->Show<TestEffect>();  // a fresh one, with its own 3 s
    _ui.Frames(16);                                 // 3 s after the first showing
    EXPECT_EQ(_ui.Manager->GetWindow<TestEffect>(), again);
    _ui.Frames(8);
    EXPECT_EQ(_ui.Manager->GetWindow<TestEffect>(), nullptr);
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

}  // namespace
