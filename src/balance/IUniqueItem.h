#pragma once

#include <optional>
#include <string>

namespace zrv {

// A record of a multi-record table: its id, absent when the record has none.
class IUniqueItem {
  public:
    virtual ~IUniqueItem() = default;
    virtual std::optional<std::string> UniqueId() const = 0;

  protected:
    IUniqueItem() = default;
    IUniqueItem(const IUniqueItem&) = default;
    IUniqueItem& operator=(const IUniqueItem&) = default;
};

}  // namespace zrv
