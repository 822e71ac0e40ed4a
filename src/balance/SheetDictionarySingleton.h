#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "balance/SheetDictionary.h"

namespace zrv {

// A multi-record table of records T held by the container type TM, loaded from the shipped resources on
// first access and kept for the process; main thread only.
template <typename T, typename TM>
class SheetDictionarySingleton : public SheetDictionary<T> {
  public:
    // The loaded container, or none (after logging) when its resource is missing; the next call tries
    // again.
    static TM* Instance() {
        if (!_instance) {
            _instance = SheetParserContainer::LoadShipped<TM>(T::TYPE_NAME, "!");
        }
        return _instance.get();
    }
    // The container when it has been loaded; never loads (another table's check looks at it).
    static TM* LoadedInstance() { return _instance.get(); }
    // Forgets the loaded container; the next access loads the shipped resource again (tests, tools).
    static void ResetInstance() { _instance.reset(); }

    // The path of the shipped resource: the container's own name.
    virtual std::string_view ResourcesFolder() const = 0;

  protected:
    explicit SheetDictionarySingleton(std::string name) : SheetDictionary<T>(std::move(name)) {}

  private:
    static inline std::unique_ptr<TM> _instance;
};

}  // namespace zrv
