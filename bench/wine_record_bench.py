#!/usr/bin/env python3
"""The Windows game's record under Wine, against a bare Win32 program.

    wine_record_bench.py ZIP BARE_KEYS_EXE [ROUNDS [PRESS_MS]]

Runs on an X server with a window manager, in a fresh Wine prefix
(scripts/bench-windows.sh makes both), which it makes ready. The game is unpacked from its zip and
started; bench/windows/bare_keys.cpp, a window that reads the performance
counter at its key-up message and nothing else, runs beside it. Each round
is three tries in the game, then three in the bare window, held 0.2 to 3 s:
Space pressed for PRESS_MS (60 unless told: a quick tap) and released
through XTest, each release stamped on CLOCK_MONOTONIC right after XSync
returns (the game and the bare window both act on the release). Wine's
performance counter is the kernel's monotonic clock too (in its raw form,
which over a try differs from it by microseconds).

The game's records come from its history, the bare window's from its file;
each is compared with the time between the two stamps. The bare window's
readings are given two ways: to the counter's tick, and in whole
milliseconds as the game keeps them. The game starts from a table of five
300000s, so that no round opens the place message.
"""
import ctypes
import math
import os
import random
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

zip_path, bare_exe = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
press_ms = float(sys.argv[4]) if len(sys.argv) > 4 else 60
GAME_TITLE = "Ｐｅｌｌｉｍｏｒａｎ！"
env = dict(os.environ, WINEDEBUG="-all", LANG="C.UTF-8")


class XInput:
    """XTest on a connection of its own, as xinput_bench does it."""

    def __init__(self):
        x = self.x = ctypes.CDLL("libX11.so.6")
        t = self.t = ctypes.CDLL("libXtst.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                        ctypes.c_ulong]
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("no X display")
        self.space = x.XKeysymToKeycode(self.dpy, 0x20)

    def press(self):
        """Presses and releases Space; returns (the release's stamp in ms,
        how long its XSync took in ms)."""
        self.t.XTestFakeKeyEvent(self.dpy, self.space, 1, 0)
        self.x.XSync(self.dpy, 0)
        time.sleep(press_ms / 1000)
        self.t.XTestFakeKeyEvent(self.dpy, self.space, 0, 0)
        self.x.XFlush(self.dpy)
        sent = time.clock_gettime(time.CLOCK_MONOTONIC)
        self.x.XSync(self.dpy, 0)
        had = time.clock_gettime(time.CLOCK_MONOTONIC)
        return had * 1000, (had - sent) * 1000


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def window(title, not_id=None, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ids = [i for i in xdotool("search", "--onlyvisible", "--name", f"^{title}$")
               if i != not_id]
        if ids:
            return ids[-1]
        time.sleep(0.1)
    sys.exit(f'no window "{title}"')


def focus(wid):
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], capture_output=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], capture_output=True)
    time.sleep(0.2)


def wine_output(*args):
    return subprocess.run(args, capture_output=True, text=True, env=env,
                          check=True).stdout.strip()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run([os.path.join(here, "..", "tests", "windows", "prepare_prefix.sh")],
                   check=True)
    local_appdata = wine_output("winepath", "-u",
                                wine_output("wine", "cmd", "/c", "echo %LOCALAPPDATA%"))
    data = os.path.join(local_appdata, "Pellimoran")
    os.makedirs(data, exist_ok=True)
    history = os.path.join(data, "history.sqlite3")
    if os.path.exists(history):
        sys.exit(f"{history} exists: the bench needs a prefix of its own")
    with open(os.path.join(data, "Pellimoran.ini"), "w", newline="") as table:
        table.write("[Ranking]\r\n" + "".join(f'ran{i}=" 300000"\r\n' for i in range(5)))

    work = tempfile.mkdtemp()
    zipfile.ZipFile(zip_path).extractall(work)
    folder = os.path.join(work, os.listdir(work)[0])
    bare_log = os.path.join(work, "bare.txt")
    shutil.copy(bare_exe, work)
    win_log = wine_output("winepath", "-w", bare_log)

    game = subprocess.Popen(["wine", "pellimoran.exe"], cwd=folder, env=env)
    opening = window(GAME_TITLE)
    time.sleep(1)
    focus(opening)
    xdotool("key", "space")  # スタート
    main_window = window(GAME_TITLE, not_id=opening)
    bare = subprocess.Popen(["wine", os.path.join(work, os.path.basename(bare_exe)), win_log],
                            env=env)
    bare_window = window("bare keys")
    time.sleep(1)

    x = XInput()
    rng = random.Random(20261214)
    truth = {"game": [], "bare": []}
    trips = []

    def tries(wid, who, again):
        focus(wid)
        if again:  # もう一度, focused at the end of a round
            x.press()
            time.sleep(0.5)
        for _ in range(3):
            time.sleep(rng.uniform(0.3, 0.6))
            start, trip0 = x.press()
            time.sleep(rng.uniform(0.2, 3.0))
            stop, trip1 = x.press()
            truth[who].append(stop - start)
            trips.extend([trip0, trip1])
            time.sleep(0.4)

    for r in range(rounds):
        print(f"round {r + 1} of {rounds}", file=sys.stderr)
        tries(main_window, "game", again=r > 0)
        tries(bare_window, "bare", again=False)

    # The game writes each try on its history's thread: wait for the last.
    want = len(truth["game"])
    deadline = time.monotonic() + 30
    recorded = []
    while time.monotonic() < deadline:
        try:
            db = sqlite3.connect(f"file:{history}?mode=ro", uri=True, timeout=5)
            recorded = [r[0] for r in db.execute("SELECT recorded_ms FROM tries ORDER BY id")]
            db.close()
        except sqlite3.Error:
            pass
        if len(recorded) >= want:
            break
        time.sleep(0.2)
    readings = [tuple(map(int, line.split())) for line in open(bare_log)]
    game.terminate()
    bare.terminate()
    subprocess.run(["wineserver", "-k"], env=env)
    game.wait()
    bare.wait()
    shutil.rmtree(work, ignore_errors=True)
    if len(recorded) != want or len(readings) != 2 * len(truth["bare"]):
        sys.exit(f"lost tries: the game recorded {len(recorded)} of {want}, "
                 f"the bare window {len(readings) // 2} of {len(truth['bare'])}")

    game_errors = [rec - true for rec, true in zip(recorded, truth["game"])]
    exact, whole = [], []
    for i, true in enumerate(truth["bare"]):
        (c0, f), (c1, _) = readings[2 * i], readings[2 * i + 1]
        exact.append((c1 - c0) * 1000 / f - true)
        whole.append(c1 * 1000 // f - c0 * 1000 // f - true)

    print("errors, game:", " ".join(f"{e:+.2f}" for e in game_errors), file=sys.stderr)
    print("errors, bare (whole ms):", " ".join(f"{e:+.2f}" for e in whole), file=sys.stderr)

    def row(what, errors):
        size = sorted(abs(e) for e in errors)
        p99 = size[min(len(size) - 1, math.ceil(0.99 * len(size)) - 1)]
        print(f"| {what:<52} | {statistics.median(size):8.3f} | {p99:8.3f} | "
              f"{statistics.mean(errors):+8.3f} |")

    print(f"\nPellimoran's record under Wine against a bare Win32 window: {rounds} rounds, "
          f"{want} tries each, keys held {press_ms:g} ms\n")
    print(f"| {'record (ms)':<52} | {'median |e|':>8} | {'99th |e|':>8} | {'mean e':>8} |")
    print(f"|{'-' * 54}|{'-' * 10}|{'-' * 10}|{'-' * 10}|")
    row("the game (whole milliseconds)", game_errors)
    row("bare window, whole milliseconds", whole)
    row("bare window, to the counter's tick", exact)
    print(f"\nThe game / the bare window in whole milliseconds, median |e|: "
          f"{statistics.median(map(abs, game_errors)) / statistics.median(map(abs, whole)):.2f}")
    print(f"XSync of a release: median {statistics.median(trips):.3f} ms, slowest "
          f"{max(trips):.3f} ms")


main()
