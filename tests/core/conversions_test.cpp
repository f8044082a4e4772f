#include "core/checked.h"
#include "core/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

namespace pm {
namespace {

// The range is lopsided: -kMax fits, but kMin has no positive counterpart, which is why both serve
// as edge cases below.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// One number in three forms: with a blank where a minus sign would stand, without that blank, and
// padded with zeros to at least four digits.
struct TextCase {
    std::int32_t n;
    const char* signedText;
    const char* plainText;
    const char* zeroPadText;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.n; }

class TextConversions : public testing::TestWithParam<TextCase> {};

TEST_P(TextConversions, FormatNumbers) {
    const auto& c = GetParam();
    EXPECT_EQ(SignedText(c.n), c.signedText);
    EXPECT_EQ(PlainText(c.n), c.plainText);
    EXPECT_EQ(ZeroPadText(c.n), c.zeroPadText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextConversions,
    testing::Values(TextCase{1234, " 1234", "1234", "1234"}, TextCase{0, " 0", "0", "0000"},
                    TextCase{-5, "-5", "-5", "-0005"}, TextCase{5000, " 5000", "5000", "5000"},
                    TextCase{7, " 7", "7", "0007"}, TextCase{42, " 42", "42", "0042"},
                    TextCase{123, " 123", "123", "0123"}, TextCase{-123, "-123", "-123", "-0123"},
                    TextCase{123456, " 123456", "123456", "123456"},
                    TextCase{kMax, " 2147483647", "2147483647", "2147483647"},
                    TextCase{kMin, "-2147483648", "-2147483648", "-2147483648"},
                    TextCase{-12345, "-12345", "-12345", "-12345"}));

// A thousand zeros after the point, then a 1, times 10^600: 1e-401, too
// near zero for a double, however far the exponent alone would carry it.
const std::string kManyZerosHugeExponent = "0." + std::string(1000, '0') + "1e600";

struct LeadingCase {
    const char* text;
    double value;
};

std::ostream& operator<<(std::ostream& out, const LeadingCase& c) {
    const std::string_view text = c.text;
    if (text.size() > 40) // its ends, and how long it is
        return out << '"' << text.substr(0, 10) << "..." << text.substr(text.size() - 10) << "\" ("
                   << text.size() << " characters)";
    return out << '"' << text << '"';
}

class LeadingNumberForms : public testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberForms, ReadsTheNumberAtTheStart) {
    const double read = LeadingNumber(GetParam().text);
    // The comparison is exact, without a tolerance, but it takes 0.0 and -0.0 as equal; only the
    // sign check after it tells them apart.
    EXPECT_EQ(read, GetParam().value);
    EXPECT_EQ(std::signbit(read), std::signbit(GetParam().value)); // -0 keeps its sign
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, LeadingNumberForms,
    testing::Values(LeadingCase{" 285000", 285000}, LeadingCase{"285000", 285000},
                    LeadingCase{"", 0}, LeadingCase{"abc", 0}, LeadingCase{"12abc", 12},
                    LeadingCase{"-5", -5}, LeadingCase{"+7", 7}, LeadingCase{"\t\n 42", 42},
                    LeadingCase{"1 2 3", 123}, // blanks inside are skipped too
                    LeadingCase{"- 5", -5}, LeadingCase{"2.5", 2.5}, LeadingCase{".5", 0.5},
                    LeadingCase{"3.", 3}, LeadingCase{"1.5e3", 1500}, LeadingCase{"2E+2x", 200},
                    LeadingCase{"25e-1", 2.5}, LeadingCase{"7E", 7}, LeadingCase{"7e-", 7},
                    LeadingCase{"1,000", 1}, LeadingCase{"-", 0}, LeadingCase{".", 0},
                    LeadingCase{"--5", 0}, LeadingCase{"\r5", 0}, // CR is no blank
                    LeadingCase{"0.1", 0.1}, LeadingCase{"99999999999", 99999999999.0},
                    // Beyond the largest double: infinite, with its sign.
                    LeadingCase{"1e999", kInfinity}, LeadingCase{"-1e999", -kInfinity},
                    LeadingCase{"1.8e308", kInfinity}, LeadingCase{"1000e306", kInfinity},
                    LeadingCase{"0.01e311", kInfinity},
                    LeadingCase{kManyZerosHugeExponent.c_str(), 0.0},
                    LeadingCase{"1e99999999999999999999", kInfinity},
                    // Nearer 0 than the smallest double: 0, with its sign.
                    LeadingCase{"1e-400", 0.0}, LeadingCase{"-1e-400", -0.0},
                    LeadingCase{"2.4e-324", 0.0}, LeadingCase{"123456e-330", 0.0},
                    LeadingCase{"-0.0001e-320", -0.0}, LeadingCase{"1e-99999999999999999999", 0.0},
                    // The smallest doubles read as themselves.
                    LeadingCase{"1e-320", 1e-320}, LeadingCase{"4.9e-324", 4.9e-324},
                    LeadingCase{"2e-308", 2e-308},
                    LeadingCase{"1.7976931348623157e308", 1.7976931348623157e308}));

struct RoundCase {
    double x;
    std::int32_t rounded;
};

std::ostream& operator<<(std::ostream& out, const RoundCase& c) { return out << c.x; }

class RoundHalfEvenCases : public testing::TestWithParam<RoundCase> {};

// Within the 32-bit range the throwing and the saturating version must agree, so one table serves
// both.
TEST_P(RoundHalfEvenCases, RoundsTiesToEven) {
    EXPECT_EQ(RoundHalfEven(GetParam().x), GetParam().rounded) << GetParam().x;
    EXPECT_EQ(RoundHalfEvenSaturated(GetParam().x), GetParam().rounded) << GetParam().x;
}

// A tie goes to the even neighbour, so 46.5 falls to 46 while 47.5 rises to 48. The last two cases
// lie just outside the bounds but round back onto them, so the range has to be judged after
// rounding.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfEvenCases,
                         testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{46.5, 46},
                                         RoundCase{47.5, 48}, RoundCase{0.5, 0}, RoundCase{1.5, 2},
                                         RoundCase{-2.5, -2}, RoundCase{-3.5, -4},
                                         RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                         RoundCase{-0.4, 0}, RoundCase{2147483647.4, kMax},
                                         RoundCase{-2147483648.4, kMin}));

// 2147483647.5 is a tie whose even neighbour is 2147483648, one too many. At the lower end
// -2147483648.5 would still round to the even kMin, so the case there goes on to .6.
TEST(RoundHalfEven, OutsideThe32BitRangeOverflows) {
    for (double x : {2147483647.5, 2147483648.0, -2147483648.6, 1e20, -1e20,
                     std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(RoundHalfEven(x), OverflowError) << x;
}

TEST(RoundHalfEvenSaturated, ClampsToTheNearestBound) {
    EXPECT_EQ(RoundHalfEvenSaturated(2147483648.0), kMax);
    EXPECT_EQ(RoundHalfEvenSaturated(1e300), kMax);
    EXPECT_EQ(RoundHalfEvenSaturated(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(RoundHalfEvenSaturated(-1e300), kMin);
}

// Abs32(kMin) would be 2147483648, one more than kMax. The last two lines check that results
// within the range come back unchanged.
TEST(CheckedArithmetic, FailsOutsideItsRange) {
    EXPECT_THROW(Add32(kMax, 1), OverflowError);
    EXPECT_THROW(Sub32(kMin, 1), OverflowError);
    EXPECT_THROW(Abs32(kMin), OverflowError);
    EXPECT_THROW(Mul16(33, 1000), OverflowError); // 33000 does not fit 16 bits
    EXPECT_THROW(To16(32768), OverflowError);
    EXPECT_EQ(Mul16(5, 1000), 5000);
    EXPECT_EQ(Abs32(-kMax), kMax);
}

// Narrowing to 16 bits: the bounds themselves fit, one beyond either fails.
struct NarrowCase {
    std::int32_t n;
    bool fits;
};

std::ostream& operator<<(std::ostream& out, const NarrowCase& c) { return out << c.n; }

class NarrowingTo16 : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowingTo16, KeepsTheNumberOrFails) {
    const NarrowCase& c = GetParam();
    // A number that does not fit must throw and not wrap; 32768 cut to 16 bits would turn into
    // -32768.
    if (c.fits) {
        EXPECT_EQ(To16(c.n), c.n);
    } else {
        EXPECT_THROW(To16(c.n), OverflowError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NarrowingTo16,
                         testing::Values(NarrowCase{-32769, false}, NarrowCase{-32768, true},
                                         NarrowCase{0, true}, NarrowCase{32767, true},
                                         NarrowCase{32768, false}));

// The difference is taken modulo 2^32, so a counter that has run past its largest value still
// gives the time between two readings. In the first line the true difference is -4294967096, and
// adding 4294967296 gives 200.
TEST(CheckedArithmetic, WrappingDifferenceCrossesBothEdges) {
    EXPECT_EQ(WrappingDiff32(kMin + 99, kMax - 100), 200); // across 0x7FFFFFFF
    EXPECT_EQ(WrappingDiff32(150, -50), 200);              // across 0xFFFFFFFF
    EXPECT_EQ(WrappingDiff32(1000, 1000), 0);
}

} // namespace
} // namespace pm
