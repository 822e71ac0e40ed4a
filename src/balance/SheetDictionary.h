#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "balance/SheetParser.h"
#include "balance/SheetParserContainer.h"
#include "engine/core/Result.h"
#include "engine/log/Log.h"

namespace zrv {

// A multi-record table of records T (IUniqueItem), in sheet order, with a lookup by id. The index is
// built on the first lookup and rebuilt after every parse; ids compare exactly. Main thread only.
// Records are owned one by one, so a record's address survives re-parses.
template <typename T>
class SheetDictionary : public SheetParserContainer {
  public:
    using ItemList = std::vector<std::unique_ptr<T>>;
    // Whether the records read from a sheet may replace the current ones. Holds copies of what it
    // compares with (another table's records), so any thread may run it.
    using RecordCheck = std::function<engine::Result<void>(const ItemList&)>;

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
    // The check of this table's records against the others as they are now; none passes every list.
    virtual RecordCheck MakeRecordCheck() const { return nullptr; }

    bool ParseSheet(std::span<const std::string_view> rows) override {
        if (!TakeRows(rows)) {
            return false;
        }
        OnItemsDownloaded(_items);
        FillDictionary();
        return true;
    }

    BodyCheck MakeBodyCheck() const override {
        return [items = std::make_shared<ItemList>(CopyOf(_items)), check = MakeRecordCheck(),
                separator = std::string(GetSeparator()),
                parsers = &GetCustomParsers()](std::string_view body) -> engine::Result<void> {
            const std::vector<std::string_view> rows = SheetParser::SplitLines(body);
            if (rows.empty()) {
                return engine::Fail("the body is empty");
            }
            if (!NamesAField(rows.front(), separator)) {
                return engine::Fail(std::string("its first row names no field of ") + T::TYPE_NAME +
                                    ", so it is not a sheet of this table");
            }
            ItemList fresh;
            SheetParser::ParseToList(fresh, rows, separator, *parsers);
            if (std::none_of(fresh.begin(), fresh.end(),
                             [](const auto& item) { return item->UniqueId().has_value(); })) {
                return engine::Fail("it holds no record with an id");
            }
            SheetParser::ParseToList(*items, rows, separator, *parsers);
            return check ? check(*items) : engine::Result<void>();
        };
    }

  protected:
    explicit SheetDictionary(std::string name) : SheetParserContainer(std::move(name)) {}

    bool ParseStoredSheet(std::span<const std::string_view> rows) override {
        if (!TakeRows(rows)) {
            return false;
        }
        _dict.reset();
        return true;
    }

  private:
    static ItemList CopyOf(const ItemList& items) {
        ItemList copy;
        copy.reserve(items.size());
        for (const std::unique_ptr<T>& item : items) {
            copy.push_back(item ? std::make_unique<T>(*item) : nullptr);
        }
        return copy;
    }

    static bool NamesAField(std::string_view header, std::string_view separator) {
        std::vector<std::string_view> cells;
        SheetParser::SplitCells(header, separator, cells);
        return std::any_of(cells.begin(), cells.end(), [](std::string_view cell) {
            return T::Fields().Find(SheetParser::NormalizeHeaderCell(cell)) != nullptr;
        });
    }

    // Parses the rows into copies of the records and, when the check passes them, moves them into the
    // records in place (a record's address survives the re-parse); false after logging otherwise.
    bool TakeRows(std::span<const std::string_view> rows) {
        ItemList candidate = CopyOf(_items);
        SheetParser::ParseToList(candidate, rows, GetSeparator(), GetCustomParsers());
        if (const RecordCheck check = MakeRecordCheck()) {
            if (const engine::Result<void> checked = check(candidate); !checked) {
                LogRefused(checked.Error());
                return false;
            }
        }
        // The parse only appends, so the candidate is at least as long as the list.
        for (size_t i = 0; i < candidate.size(); ++i) {
            if (i == _items.size()) {
                _items.push_back(std::move(candidate[i]));
            } else if (_items[i] && candidate[i]) {
                *_items[i] = std::move(*candidate[i]);
            } else {
                _items[i] = std::move(candidate[i]);
            }
        }
        return true;
    }

    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    using Index = std::unordered_map<std::string, T*, IdHash, std::equal_to<>>;

    ItemList _items;
    std::optional<Index> _dict;
};

}  // namespace zrv
