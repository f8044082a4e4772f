#pragma once
// The score sheet of the game window as designed: its eleven lines in twips
// (15 to the pixel), both ends included. tests/windows/check_sheet.py reads
// its lines from the table below as well: keep each row's form.

namespace pm::test {

struct SheetLine {
    const char* name;
    int x1, y1, x2, y2;
};

inline constexpr SheetLine kSheetLines[] = {
    {"Line6", 120, 2760, 5280, 2760},   {"Line1", 120, 3120, 5280, 3120},
    {"Line2", 120, 3600, 5280, 3600},   {"Line3", 120, 4080, 5280, 4080},
    {"Line4", 120, 2760, 120, 4080},    {"Line7", 840, 2760, 840, 4080},
    {"Line8", 1920, 2760, 1920, 4080},  {"Line9", 3000, 2760, 3000, 4080},
    {"Line10", 4080, 2760, 4080, 4080}, {"Line5", 5280, 2760, 5280, 4080},
    {"Line11", 4200, 3360, 5160, 3360},
};

} // namespace pm::test
