// The game's own start, up to the opening window's first paint.

#include "first_paint.h"
#include "run_game.h"

int main(int argc, char** argv) {
    bench::FirstPaint probe;
    return pm::RunGame(argc, argv, &probe);
}
