#include "platform/window_system.h"

namespace pm {

// Nothing here says which keys are down but the key events themselves.
std::optional<KeysDown> KeysDownNow() { return std::nullopt; }

} // namespace pm
