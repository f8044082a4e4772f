#pragma once
// A round controller on fakes, and the moves of a player.

#include "core/round_controller.h"
#include "tests/core/fakes.h"

#include <gtest/gtest.h>

namespace pm {

class Round : public testing::Test {
protected:
    Module1 module;
    FakeTicks ticks;
    FakeStore store;
    RoundController round{module.state, ticks, store};

    // What the player sees when the window has loaded: target 5000, clock 0,
    // an empty score sheet and the start button.
    static MainDisplay Loaded() {
        MainDisplay d;
        d.lblMokuhyou = "5000";
        d.lblTime = "0";
        d.cmdStopVisible = false;
        d.cmdAgainVisible = false;
        return d;
    }
    void StartAt(std::int32_t tick) {
        ticks.now = tick;
        round.StartTry();
    }
    void TickAt(std::int32_t tick) {
        ticks.now = tick;
        round.Tick();
    }
    // One try from start to stop, with a tick at the stop moment.
    StopOutcome PlayTry(std::int32_t start, std::int32_t elapsed) {
        StartAt(start);
        TickAt(start + elapsed);
        return round.StopTry();
    }
};

} // namespace pm
