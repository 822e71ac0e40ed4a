#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "balance/SheetParser.h"
#include "balance/SheetParserContainer.h"

namespace zrv {

// A single-record table T held by the container type TM (which names itself in TM::NAME). The process's
// container is loaded from the shipped resources on first access and kept; main thread only.
template <typename T, typename TM>
class SheetSingleton : public SheetParserContainer {
  public:
    // Whether a record read from a sheet may replace the current one. Holds copies of what it compares
    // with (another table's records), so any thread may run it.
    using RecordCheck = std::function<engine::Result<void>(const T&)>;

    // The loaded container, or none (after logging) when its resource is missing; the next call tries
    // again.
    static TM* Instance() {
        if (!_instance) {
            _instance = SheetParserContainer::LoadShipped<TM>(T::TYPE_NAME, "");
        }
        return _instance.get();
    }
    // The container when it has been loaded; never loads (another table's check looks at it).
    static TM* LoadedInstance() { return _instance.get(); }
    // The record of Instance(), or none.
    static T* Main() {
        TM* instance = Instance();
        return instance != nullptr ? &instance->_localInstance : nullptr;
    }
    // Forgets the loaded container; the next access loads the shipped resource again (tests, tools).
    static void ResetInstance() { _instance.reset(); }

    // The path of the shipped resource: the container's own name.
    virtual std::string_view ResourcesFolder() const = 0;
    // The check of this table's records against the others as they are now; none passes every record.
    virtual RecordCheck MakeRecordCheck() const { return nullptr; }

    bool ParseSheet(std::span<const std::string_view> rows) override {
        // Sheet rows change only the fields they name: the candidate starts as the current record.
        T candidate = _localInstance;
        SheetParser::ParseToObject(candidate, rows, GetSeparator(), GetCustomParsers());
        if (const RecordCheck check = MakeRecordCheck()) {
            if (const engine::Result<void> checked = check(candidate); !checked) {
                LogRefused(checked.Error());
                return false;
            }
        }
        _localInstance = std::move(candidate);
        return true;
    }

    BodyCheck MakeBodyCheck() const override {
        return [record = _localInstance, check = MakeRecordCheck(), separator = std::string(GetSeparator()),
                parsers = &GetCustomParsers()](std::string_view body) mutable -> engine::Result<void> {
            const std::vector<std::string_view> rows = SheetParser::SplitLines(body);
            if (!NamesAField(rows, separator)) {
                return engine::Fail(std::string("no row names a field of ") + T::TYPE_NAME +
                                    ", so it is not a sheet of this table");
            }
            SheetParser::ParseToObject(record, rows, separator, *parsers);
            return check ? check(record) : engine::Result<void>();
        };
    }

    T& Record() { return _localInstance; }
    const T& Record() const { return _localInstance; }

  protected:
    explicit SheetSingleton(std::string name) : SheetParserContainer(std::move(name)) {}

  private:
    // A row of a field name and a value, as the parser reads them.
    static bool NamesAField(const std::vector<std::string_view>& rows, std::string_view separator) {
        std::vector<std::string_view> cells;
        for (std::string_view row : rows) {
            SheetParser::SplitCells(row, separator, cells);
            if (cells.size() >= 2 && T::Fields().Find(cells[0]) != nullptr) {
                return true;
            }
        }
        return false;
    }

    T _localInstance;
    static inline std::unique_ptr<TM> _instance;
};

}  // namespace zrv
