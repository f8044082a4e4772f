#include "app/run_game.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    const int status = pm::RunGame(argc, argv);
    // Every window is closed and everything the game keeps is written and
    // closed by now. Ending the process the usual way, Windows ends the other
    // threads first and then runs each DLL's clean-up; a lock a thread held
    // as it was ended can hang that clean-up for ever, leaving a process
    // with no window (seen in the C++ runtime's DLL). So the game ends here.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    return status;
}
