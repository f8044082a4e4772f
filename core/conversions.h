#pragma once
// The number and text conversions every part of the program shares.

#include <cstdint>
#include <string>
#include <string_view>

namespace pm {

// Decimal, with one leading space when n >= 0 and a minus sign when n < 0.
std::string SignedText(std::int32_t n);

// Decimal, with a minus sign when n < 0 and nothing before a non-negative n.
std::string PlainText(std::int32_t n);

// Decimal padded on the left with zeros to at least four digits.
std::string ZeroPadText(std::int32_t n);

// The real number written at the start of `text`. Blanks, tabs and line feeds
// are skipped wherever they stand; then an optional sign, digits, an optional
// "." and fraction, and an optional exponent (E or e) are read, up to the
// first other character. No leading number gives 0.
double LeadingNumber(std::string_view text);

// The nearest 32-bit integer, ties to even; throws OverflowError outside the
// 32-bit range.
std::int32_t RoundHalfEven(double x);

// As RoundHalfEven, but a value outside the 32-bit range becomes the nearest
// bound instead of failing.
std::int32_t RoundHalfEvenSaturated(double x);

} // namespace pm
