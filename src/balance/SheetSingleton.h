#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "balance/SheetParser.h"
#include "balance/SheetParserContainer.h"

namespace zrv {

// A single-record table T held by the container type TM (which names itself in TM::NAME). The process's
// container is loaded from the shipped resources on first access and kept; main thread only.
template <typename T, typename TM>
class SheetSingleton : public SheetParserContainer {
  public:
    // The loaded container, or none (after logging) when its resource is missing; the next call tries
    // again.
    static TM* Instance() {
        if (!_instance) {
            _instance = SheetParserContainer::LoadShipped<TM>(T::TYPE_NAME, "");
        }
        return _instance.get();
    }
    // The record of Instance(), or none.
    static T* Main() {
        TM* instance = Instance();
        return instance != nullptr ? &instance->_localInstance : nullptr;
    }
    // Forgets the loaded container; the next access loads the shipped resource again (tests, tools).
    static void ResetInstance() { _instance.reset(); }

    // The path of the shipped resource: the container's own name.
    virtual std::string_view ResourcesFolder() const = 0;

    void ParseSheet(std::span<const std::string_view> rows) override {
        SheetParser::ParseToObject(_localInstance, rows, GetSeparator(), GetCustomParsers());
    }

    T& Record() { return _localInstance; }
    const T& Record() const { return _localInstance; }

  protected:
    explicit SheetSingleton(std::string name) : SheetParserContainer(std::move(name)) {}

  private:
    T _localInstance;
    static inline std::unique_ptr<TM> _instance;
};

}  // namespace zrv
