#pragma once

class QObject;

namespace pm {

// The whole program: starts at the opening window and nothing else, and
// returns when its last window has closed (or by the end command). An
// `openingFilter` sees the opening window's events (the start-up benchmark
// watches for its first paint).
int RunGame(int& argc, char** argv, QObject* openingFilter = nullptr);

} // namespace pm
