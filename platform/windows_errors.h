#pragma once
// Windows names a failure by its GetLastError code; the store names it by
// its cause. Only for the Windows build.

#include "core/store_failure.h"

namespace pm {

// The cause a Windows error code stands for, or `otherwise` for a code that
// names none of the store's causes.
StoreFailure::Cause CauseOfWindowsError(unsigned long code, StoreFailure::Cause otherwise);

} // namespace pm
