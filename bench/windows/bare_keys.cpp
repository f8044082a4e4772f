// The yardstick of the Windows record: a bare Win32 window that reads the
// performance counter when its key-up message for Space arrives, as a
// program with no toolkit would. Each reading is appended to the file named
// on the command line as "<counter> <counter frequency>".
//
// Usage: bare_keys.exe FILE  (bench/wine_record_bench.py starts it)

#include <windows.h>

#include <cstdio>
#include <shellapi.h>

namespace {

FILE* out = nullptr;
LARGE_INTEGER frequency;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_KEYUP:
        if (w == VK_SPACE) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now); // first: the rest is not timed
            std::fprintf(out, "%lld %lld\n", now.QuadPart, frequency.QuadPart);
            std::fflush(out);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2 || !(out = _wfopen(argv[1], L"a")))
        return 2;
    LocalFree(argv);
    QueryPerformanceFrequency(&frequency);

    WNDCLASSW type{};
    type.lpfnWndProc = WindowProc;
    type.hInstance = instance;
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    type.lpszClassName = L"bare_keys";
    RegisterClassW(&type);
    HWND window = CreateWindowW(L"bare_keys", L"bare keys", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 320, 200, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::fclose(out);
    return 0;
}
