#pragma once
// The first line of an exported history after its UTF-8 byte-order mark,
// word for word as the README documents it (a test checks the README still
// says so).

namespace pm::test {

inline constexpr char kDocumentedCsvHeader[] =
    "日時(UTC),目標タイム(ミリ秒),タイム(ミリ秒),ずれ(ミリ秒),得点,ラウンド,回目,時計";

} // namespace pm::test
