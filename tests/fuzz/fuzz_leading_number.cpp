// libFuzzer: the number at the start of any text, and its rounding to a
// stored rank. Neither may crash, and the rounding must stay in range. A text
// made of nothing but a number's characters and blanks is also read by the C
// library: a number below 0.5 in magnitude must give the rank 0, and one too
// large for a double must be infinite with its sign.

#include "core/conversions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The number of `text` as strtod reads it once the blanks LeadingNumber skips
// are taken out, when nothing but digits, signs, "." and "e" or "E" is left:
// strtod then reads the same forms as LeadingNumber (the C locale, which a
// fuzzer never leaves, has "." for its point), and none of its own (hex, inf,
// nan, other blanks).
std::optional<double> ReadByTheCLibrary(std::string_view text) {
    std::string number;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n')
            continue;
        if (c == '\0' || !std::strchr("0123456789+-.eE", c))
            return std::nullopt;
        number += c;
    }
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = pm::LeadingNumber(text);
    if (std::isnan(number))
        std::abort();
    const std::int32_t rank = pm::RoundHalfEvenSaturated(number);
    // Within the 32-bit range the two roundings agree.
    if (std::abs(number) < 2147483647.0 && rank != pm::RoundHalfEven(number))
        std::abort();

    if (const std::optional<double> expected = ReadByTheCLibrary(text)) {
        if (std::abs(*expected) < 0.5 && rank != 0)
            std::abort();
        if (std::isinf(*expected) && number != *expected)
            std::abort();
    }
    return 0;
}
