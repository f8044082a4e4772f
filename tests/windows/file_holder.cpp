// Holds a file open as another program does (a virus scanner, the search
// indexer, a spreadsheet), for the Windows tests:
//   file_holder PATH SHARE HOLD
//     SHARE  "none": shared with no one; "read": others may read it
//     HOLD   milliseconds to hold it, or "stdin": until standard input ends
// Prints "held" once the file is open; exits 1 when it cannot open it.
#include <cstdio>
#include <cwchar>
#include <string>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 4)
        return 2;
    const DWORD share = std::wstring(argv[2]) == L"read" ? FILE_SHARE_READ : 0;
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot open: %lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    if (std::wstring(argv[3]) == L"stdin") {
        while (std::getchar() != EOF) {
        }
    } else {
        Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    }
    CloseHandle(file);
    LocalFree(argv);
    return 0;
}
