#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "balance/SheetParser.h"
#include "balance/SheetParserContainer.h"
#include "engine/log/Log.h"

namespace zrv {

// A multi-record table of records T (IUniqueItem), in sheet order, with a lookup by id. The index is
// built on the first lookup and rebuilt after every parse; ids compare exactly. Main thread only.
// Records are owned one by one, so a record's address survives re-parses.
template <typename T>
class SheetDictionary : public SheetParserContainer {
  public:
    using ItemList = std::vector<std::unique_ptr<T>>;

    ItemList& Items() { return _items; }
    const ItemList& Items() const { return _items; }

    // The record with this id, or none after logging "Item with Id: ...".
    T* GetById(std::string_view id) {
        if (!_dict) {
            FillDictionary();
        }
        if (const auto it = _dict->find(id); it != _dict->end()) {
            return it->second;
        }
        engine::Log::Error("Item with Id: {} not found in the config {}", id, Name());
        return nullptr;
    }
    T* operator[](std::string_view id) { return GetById(id); }

    // Rebuilds the index: drops empty entries and records without an id from the list, then indexes the
    // rest in order; a repeated id is logged and skipped (the first record keeps it). Call it after
    // changing Items() by hand.
    void FillDictionary() {
        _dict.emplace();
        _dict->reserve(_items.size());
        std::erase_if(_items, [](const std::unique_ptr<T>& item) { return !item || !item->UniqueId(); });
        for (const std::unique_ptr<T>& item : _items) {
            std::string id = *item->UniqueId();
            if (_dict->contains(id)) {
                engine::Log::Error(
                    "Cannot add item to the dictionary: <color='white'>{}</color>. Such Id already added!",
                    id);
                continue;
            }
            _dict->emplace(std::move(id), item.get());
        }
    }

    // Called after every parse with the records.
    virtual void OnItemsDownloaded(ItemList& items) = 0;

    void ParseSheet(std::span<const std::string_view> rows) override {
        SheetParser::ParseToList(_items, rows, GetSeparator(), GetCustomParsers());
        OnItemsDownloaded(_items);
        FillDictionary();
    }

  protected:
    explicit SheetDictionary(std::string name) : SheetParserContainer(std::move(name)) {}

    void ParseStoredSheet(std::span<const std::string_view> rows) override {
        SheetParser::ParseToList(_items, rows, GetSeparator(), GetCustomParsers());
        _dict.reset();
    }

  private:
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    using Index = std::unordered_map<std::string, T*, IdHash, std::equal_to<>>;

    ItemList _items;
    std::optional<Index> _dict;
};

}  // namespace zrv
