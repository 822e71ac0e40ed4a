/*
 * Fills a window offering one booster from that booster's balance row and turns the two buttons
 * into a yes or no answer for the opener. Initialize looks up the widgets and the row first and
 * fails before any text or click handler is set, so the handlers can rely on a stored setup. The
 * row's description goes through FormatDescription, which puts the duration in as a whole number.
 * Either press ends in CloseAndReport with the setup's callback.
 */
#include "ui/windows/BoosterWindow.h"

#include <cmath>

#include <fmt/format.h>

#include "balance/BoostersBalanceConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiWidgets.h"

namespace zrv {

engine::Result<void> BoosterWindow::Initialize(std::shared_ptr<BoosterWindowSetup> boosterSetup) {
    if (!FindWidgets()) {
        return engine::Fail("its layout lacks the texts, the buttons or the icon");
    }
    BoostersBalanceConfig* config = BoostersBalanceConfig::Instance();
    // A table that isn't loaded and a booster without a row both end as null here, so they share
    // the failure below.
    const BoostersBalance* row =
        config != nullptr ? config->GetById(ToString(boosterSetup->BoosterType)) : nullptr;
    if (row == nullptr) {
        return engine::Fail(
            fmt::format("there is no booster balance row {}", ToString(boosterSetup->BoosterType)));
    }
    // Moved only now because the lookup and its error message still read boosterSetup; after this
    // line it is null and only _setup may be used.
    _setup = std::move(boosterSetup);
    _headerText->SetText(row->Name.value_or(""));
    _description->SetText(FormatDescription(row->Description.value_or(""), row->DurationMinutes));
    _boosterIcon->SetSpriteName(BoosterIcon(_setup->BoosterType));
    _closeClick = _closeButton->OnClick().Add([this] { OnClosePressed(); });
    _getClick = _getButton->OnClick().Add([this] { OnGetPressed(); });
    return {};
}

// Stores the name without touching the icon widget. Initialize reads it once, so a picture set
// after that does not change a window already filled.
void BoosterWindow::SetBoosterIcon(BoosterType type, std::string sprite) {
    switch (type) {
        case BoosterType::Reward:
            _rewardBoosterIcon = std::move(sprite);
            break;
        case BoosterType::Speed:
            _speedBoosterIcon = std::move(sprite);
            break;
        case BoosterType::Durability:
            _durabilityBoosterIcon = std::move(sprite);
            break;
        case BoosterType::Cars:
            _carsBoosterIcon = std::move(sprite);
            break;
        case BoosterType::Experience:
            _experienceBoosterIcon = std::move(sprite);
            break;
        case BoosterType::Undefined:
            break;
    }
}

const std::string& BoosterWindow::BoosterIcon(BoosterType type) const {
    // The method returns a reference, so the empty result needs storage that outlives the call.
    static const std::string none;
    switch (type) {
        case BoosterType::Reward:
            return _rewardBoosterIcon;
        case BoosterType::Speed:
            return _speedBoosterIcon;
        case BoosterType::Durability:
            return _durabilityBoosterIcon;
        case BoosterType::Cars:
            return _carsBoosterIcon;
        case BoosterType::Experience:
            return _experienceBoosterIcon;
        case BoosterType::Undefined:
            break;
    }
    return none;
}

// Searches the original description, not the text being built, so inserted minutes are never
// scanned again. With "Lasts {Duration} min" and 15, the tag is found at 6, "Lasts " and "15" are
// appended, from becomes 16 and the tail " min" follows after the loop. A description without the
// tag is copied whole.
std::string BoosterWindow::FormatDescription(std::string_view description, float durationMinutes) {
    const std::string minutes = FormatWholeNumber(durationMinutes);
    std::string text;
    text.reserve(description.size());
    size_t from = 0;
    for (size_t at = description.find(DURATION_TAG); at != std::string_view::npos;
         at = description.find(DURATION_TAG, from)) {
        text.append(description.substr(from, at - from));
        text.append(minutes);
        // Stepping past the whole tag is what ends the loop, so DURATION_TAG must not be empty.
        from = at + DURATION_TAG.size();
    }
    text.append(description.substr(from));
    return text;
}

std::string BoosterWindow::FormatWholeNumber(float value) {
    // Infinity and NaN have no nearest whole number and are printed as fmt writes them.
    if (!std::isfinite(value)) {
        return fmt::format("{}", value);
    }
    // std::round takes halves away from zero; a value that rounds to zero is "0", never "-0".
    const double rounded = std::round(static_cast<double>(value));
    // Comparing with 0.0 also matches negative zero: -0.4 rounds to -0.0 and gives "0". Rounding
    // beforehand matters too, as formatting 2.5 directly with no decimals would give "2".
    return rounded == 0.0 ? std::string("0") : fmt::format("{:.0f}", rounded);
}

// Looks up all five widgets before judging them, so after a false result some pointers may be set
// and others null.
bool BoosterWindow::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _headerText = UiWidgets::Find<engine::Text>(root, HEADER_TEXT);
    _description = UiWidgets::Find<engine::Text>(root, DESCRIPTION);
    _getButton = UiWidgets::Find<engine::Button>(root, GET_BUTTON);
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _boosterIcon = UiWidgets::Find<engine::Image>(root, BOOSTER_ICON);
    return _headerText != nullptr && _description != nullptr && _getButton != nullptr &&
           _closeButton != nullptr && _boosterIcon != nullptr;
}

void BoosterWindow::OnGetPressed() {
    CloseAndReport(_setup->OnClosed, true);
}

void BoosterWindow::OnClosePressed() {
    CloseAndReport(_setup->OnClosed, false);
}

}  // namespace zrv
