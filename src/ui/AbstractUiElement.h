#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/EngineFwd.h"
#include "engine/core/Result.h"
#include "engine/reactive/LifetimeToken.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/AbstractUiSetup.h"

namespace zrv {

class UiManager;

// Base of every element the window manager opens and closes. Only the manager calls Show and Hide; an
// element closes itself through the manager's Hide(element). Main thread.
class AbstractUiElement : public engine::Component {
  public:
    static constexpr float FADE_SECONDS = 0.5f;

    ~AbstractUiElement() override;

    void InjectDependencies(engine::Container& container) override;
    // The scheduler runs the fades (and a subclass's timers).
    void Construct(UiManager& uiManager, engine::Scheduler& scheduler);

    // Reads the setup; every kind downcasts it to its own record (or ignores it). Fails, saying why, when
    // the element cannot be initialised with it: a setup of another kind, or scene data that lacks what
    // the element needs. The manager then writes "{description} cannot be initialised: {reason}" as an
    // error and discards the element.
    virtual engine::Result<void> Init(const std::shared_ptr<AbstractUiSetup>& setup) = 0;
    virtual void OnShow() {}
    virtual void OnHide() {}

    // Modal elements with a canvas group fade in over FADE_SECONDS; then the object is activated.
    void Show();
    // Fades out (modal) and then destroys the object, or destroys it at once. OnHide runs immediately.
    void Hide();

    // Scene data, set by the element's template.
    [[nodiscard]] bool IsModal() const { return _isModal; }
    void SetModal(bool isModal) { _isModal = isModal; }
    engine::CanvasGroup* GetCanvasGroup() const { return _canvasGroup; }
    void SetCanvasGroup(engine::CanvasGroup* group) { _canvasGroup = group; }

    // Hide has run: the element is on its way out (possibly still fading) and ignores presses.
    [[nodiscard]] bool IsClosing() const { return _isClosing; }
    // Expires when the element is destroyed; the manager checks it before touching a stack entry.
    engine::LifetimeToken::Watch Lifetime() const { return _lifetime.MakeWatch(); }
    // Object name and kind, for log lines: "LevelUpWindow (zrv::LevelUpWindow)".
    std::string Description() const;
    // The element's kind as a full type name.
    std::string KindName() const;

  protected:
    AbstractUiElement() = default;

    UiManager& GetUiManager() const { return *_uiManager; }
    engine::Scheduler& GetScheduler() const { return *_scheduler; }
    // The player's answer: closes this element through the manager first, then calls `onClosed` (if
    // any) with `result`, so that the callback may open other windows. Ignored once the element is closing.
    void CloseAndReport(std::function<void(bool)> onClosed, bool result);

  private:
    UiManager* _uiManager = nullptr;
    engine::Scheduler* _scheduler = nullptr;
    bool _isModal = false;
    engine::CanvasGroup* _canvasGroup = nullptr;
    bool _isClosing = false;
    engine::Subscription _fade;
    engine::LifetimeToken _lifetime;
};

}  // namespace zrv
