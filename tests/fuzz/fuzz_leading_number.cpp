// libFuzzer: the number at the start of any text, and its rounding to a
// stored rank. Neither may crash, and the rounding must stay in range.

#include "core/conversions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = pm::LeadingNumber(text);
    if (std::isnan(number))
        std::abort();
    const std::int32_t rank = pm::RoundHalfEvenSaturated(number);
    // Within the 32-bit range the two roundings agree.
    if (std::abs(number) < 2147483647.0 && rank != pm::RoundHalfEven(number))
        std::abort();
    return 0;
}
