// The game's own start, up to the opening window's first paint.

#include "bench/first_paint.h"
#include "ui/run_game.h"

int main(int argc, char** argv) {
    bench::FirstPaint probe;
    return pm::RunGame(argc, argv, &probe);
}
