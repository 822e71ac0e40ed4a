#pragma once

namespace zrv {

// How alarming an upgrade button's value is; picks the colour of its level text.
enum class WarningLevel { Normal = 0, Medium = 1, High = 2 };

}  // namespace zrv
