#pragma once

#include <string>

#include "common/Money.h"

namespace zrv {

// The short display form of amounts: at most three leading digits, an optional decimal digit after a
// comma (never the locale's separator) and a suffix naming the number of digit groups (1,5 K; 12,3 M;
// 1 aa).
namespace NumericsExtensions {

std::string ToUIString(const Money& value);
// Truncates toward zero first.
std::string ToUIString(float value);
// The suffix for a number whose decimal text has `numberOfThousands` groups of up to three digits.
std::string GetStringModifier(int numberOfThousands);
std::string DuplicateSymbol(char symbol, int numberOfTimes);

}  // namespace NumericsExtensions

}  // namespace zrv
