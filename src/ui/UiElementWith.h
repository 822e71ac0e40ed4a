#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Result.h"
#include "ui/AbstractUiElement.h"
#include "ui/AbstractUiSetup.h"
#include "ui/TypeNames.h"

namespace zrv {

// Whether an element may be shown without a setup record of its kind.
enum class SetupUse { Required, Optional };

// Base of the elements that read a setup record of their own kind: the downcast happens here, once, and
// the element initialises from the typed record. A Required record that is missing or of another kind
// fails the initialisation before the element sees it; an Optional one reaches the element as null.
template <typename TSetup, SetupUse Use = SetupUse::Required>
class UiElementWith : public AbstractUiElement {
    static_assert(std::is_base_of_v<AbstractUiSetup, TSetup>);

  public:
    engine::Result<void> Init(const std::shared_ptr<AbstractUiSetup>& setup) final {
        std::shared_ptr<TSetup> own = std::dynamic_pointer_cast<TSetup>(setup);
        if constexpr (Use == SetupUse::Required) {
            if (!own) {
                return engine::Fail("its setup is missing or not a " + TypeNames::Of(typeid(TSetup)));
            }
        }
        return Initialize(std::move(own));
    }

  protected:
    UiElementWith() = default;

    // Init with the element's own record, as Init describes it.
    virtual engine::Result<void> Initialize(std::shared_ptr<TSetup> setup) = 0;
};

}  // namespace zrv
