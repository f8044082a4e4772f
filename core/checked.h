#pragma once
// Checked integer arithmetic: every result outside its range is an overflow
// failure. Nothing in the core catches it; it travels to the error report.

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace pm {

class OverflowError : public std::overflow_error {
public:
    OverflowError() : std::overflow_error("overflow") {}
};

// A control-array index outside the array's bounds.
class SubscriptError : public std::out_of_range {
public:
    SubscriptError() : std::out_of_range("subscript out of range") {}
};

inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw OverflowError();
    return r;
}

inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw OverflowError();
    return r;
}

inline std::int32_t Abs32(std::int32_t a) {
    if (a == std::numeric_limits<std::int32_t>::min())
        throw OverflowError();
    return a < 0 ? -a : a;
}

// Narrows to 16 bits, as for a product of two 16-bit numbers or a
// control-array index.
constexpr std::int16_t To16(std::int32_t a) {
    if (a < std::numeric_limits<std::int16_t>::min() ||
        a > std::numeric_limits<std::int16_t>::max())
        throw OverflowError();
    return static_cast<std::int16_t>(a);
}

constexpr std::int16_t Mul16(std::int16_t a, std::int16_t b) {
    return To16(static_cast<std::int32_t>(a) * b);
}

// The difference of two readings of a wrapping 32-bit counter: modular, so a
// span that crosses 0x7FFFFFFF or 0xFFFFFFFF still comes out right.
inline std::int32_t WrappingDiff32(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

} // namespace pm
