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

// Whether the nonzero decimal `number` (digits with an optional "." and an
// optional exponent "e", sign, digits) lies below 1 in magnitude: the power of
// ten of its first significant digit is negative. An exponent of any length
// is read, saturating far beyond the range of any double.
bool BelowOne(std::string_view number) {
    const std::size_t e = std::min(number.find('e'), number.size());
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return true; // no significant digit: zero
    // 123.4 is 1.234e2, 0.0012 is 1.2e-3.
    const auto power = static_cast<std::int64_t>(point) - static_cast<std::int64_t>(first) -
                       (first < point ? 1 : 0);

    constexpr std::int64_t kFar = std::int64_t{1} << 48;
    std::int64_t exponent = 0;
    std::string_view digits = number.substr(std::min(e + 1, number.size()));
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    for (const char d : digits)
        exponent = std::min(kFar, exponent * 10 + (d - '0'));
    return power + (negative ? -exponent : exponent) < 0;
}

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
    // from_chars says the same of a number too large for a double and of one
    // too near 0: the first is infinite, the second 0.
    if (result.ec == std::errc::result_out_of_range)
        value = BelowOne(number) ? 0.0 : std::numeric_limits<double>::infinity();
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
