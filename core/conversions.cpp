#include "core/conversions.h"

#include "core/checked.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace pm {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr double kMax32 = std::numeric_limits<std::int32_t>::max();

// Reads the characters of `text` one at a time, skipping blanks.
class BlankSkippingReader {
public:
    explicit BlankSkippingReader(std::string_view text) : text_(text) {}

    char peek() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void next() { ++pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::string SignedText(std::int32_t n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string PlainText(std::int32_t n) { return std::to_string(n); }

std::string ZeroPadText(std::int32_t n) {
    // The digits are padded; a minus sign stands before them.
    std::string digits = std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : n);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

double LeadingNumber(std::string_view text) {
    // Gathers the number without its blanks, then lets from_chars (which
    // ignores the locale) do the exact decimal-to-binary conversion.
    BlankSkippingReader in(text);
    std::string number;
    auto takeDigits = [&] {
        std::size_t count = 0;
        for (; IsDigit(in.peek()); in.next(), ++count)
            number += in.peek();
        return count;
    };

    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.next();
    }
    std::size_t digits = takeDigits();
    if (in.peek() == '.') {
        in.next();
        number += '.';
        digits += takeDigits();
    }
    if (digits == 0)
        return 0.0;
    if (in.peek() == 'E' || in.peek() == 'e') {
        in.next();
        std::string exponent = "e";
        if (in.peek() == '+' || in.peek() == '-') {
            exponent += in.peek();
            in.next();
        }
        for (; IsDigit(in.peek()); in.next())
            exponent += in.peek();
        if (IsDigit(exponent.back())) // "1E" and "1E+" read as 1
            number += exponent;
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

std::int32_t RoundHalfEven(double x) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double r = std::nearbyint(x);
    if (!(r >= kMin32 && r <= kMax32))
        throw OverflowError();
    return static_cast<std::int32_t>(r);
}

std::int32_t RoundHalfEvenSaturated(double x) {
    return RoundHalfEven(std::clamp(x, kMin32, kMax32));
}

} // namespace pm
