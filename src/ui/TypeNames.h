#pragma once

#include <string>
#include <typeinfo>

namespace zrv {

// Readable full type names for log lines.
namespace TypeNames {

// "zrv::LevelUpWindow" for typeid(zrv::LevelUpWindow); the mangled name when it cannot be demangled.
std::string Of(const std::type_info& type);

}  // namespace TypeNames

}  // namespace zrv
