#include "platform/window_system.h"

#include <windows.h>

namespace pm {

// The system's own state of each key, asked by the key's virtual key: the
// keypad's Enter shares Return's, so either down keeps both down.
std::optional<KeysDown> KeysDownNow() {
    KeysDown down;
    for (std::size_t code = 1; code < down.size(); ++code) {
        const UINT scan = UINT(code & 0xff) | (code & 0x100 ? 0xe000u : 0u);
        const UINT key = MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX);
        down[code] = key != 0 && (GetAsyncKeyState(int(key)) & 0x8000) != 0;
    }
    return down;
}

} // namespace pm
