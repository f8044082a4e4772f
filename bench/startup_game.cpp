// The game's own start, up to the opening window's first paint.

#include "app/run_game.h"
#include "bench/first_paint.h"

int main(int argc, char** argv) {
    bench::FirstPaint probe;
    return pm::RunGame(argc, argv, &probe);
}
