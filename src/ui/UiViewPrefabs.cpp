#include "ui/UiViewPrefabs.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/UiLayoutLoader.h"
#include "ui/effects/LevelUpEffect.h"
#include "ui/effects/MoneyReceivedEffect.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/InvestmentButton.h"
#include "ui/windows/InvestmentWindow.h"
#include "ui/windows/LevelUpWindow.h"
#include "ui/windows/WelcomeBackWindow.h"

namespace zrv {
namespace {

template <typename T>
void Add(std::vector<UiViewPrefab>& prefabs, const std::string& layout, bool isModal,
         std::function<void(T&)> configure = {}) {
    if (std::optional<engine::Template> tmpl = engine::UiLayoutLoader::Load(layout)) {
        prefabs.push_back(UiViewPrefab::Of<T>(std::move(*tmpl), isModal, std::move(configure)));
    }
}

}  // namespace

std::vector<UiViewPrefab> UiViewPrefabs::LoadShipped() {
    std::vector<UiViewPrefab> prefabs;
    Add<LevelUpWindow>(prefabs, "LevelUpWindow", true);
    Add<BoosterWindow>(prefabs, "BoosterWindow", true);
    Add<InvestmentWindow>(prefabs, "InvestmentWindow", true);
    Add<WelcomeBackWindow>(prefabs, "WelcomeBackWindow", true);
    Add<InvestmentButton>(prefabs, "InvestmentButton", false, [](InvestmentButton& button) {
        button.SetDescentSpeed(INVESTMENT_BUTTON_DESCENT_SPEED);
        button.SetSideWaysSpeed(INVESTMENT_BUTTON_SIDEWAYS_SPEED);
    });
    Add<LevelUpEffect>(prefabs, "LevelUpEffect", true);
    Add<MoneyReceivedEffect>(prefabs, "MoneyReceivedEffect", true);
    return prefabs;
}

}  // namespace zrv
