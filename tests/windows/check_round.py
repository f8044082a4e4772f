#!/usr/bin/env python3
"""Checks the best five and the history after round N of play_round.sh.

    check_round.py [--ended] TABLE HISTORY N

With --ended, the game has ended after a try of a round N + 1, left by
おわり: everything is on disk already, with nothing more to wait for, and
that round is there, abandoned by the end, with its one try.

Each try scores 100000 minus the cube of its distance from the target in
hundredths of a second (ties to the even neighbour), 0 from 47 on; a round's
total is the sum of its three tries; the table is the five best of the
starting table play_round.sh writes and the totals so far, written " <number>".
"""
import configparser
import os
import sqlite3
import sys
import time

args = sys.argv[1:]
ended = args[0] == "--ended"
if ended:
    args = args[1:]
table_path, history_path, rounds = args[0], args[1], int(args[2])
START = [5, 4, 3, 2, 1]
# The suite's wait for the history (tests/wait_budget.sh), set by run_xvfb.sh.
WAIT_S = int(os.environ["PELLIMORAN_WAIT_S"])


def points(recorded, target):
    hundredths = round(abs(recorded - target) / 10)  # ties to even
    return 0 if hundredths >= 47 else 100000 - hundredths**3


def tries_by_round():
    db = sqlite3.connect(f"file:{history_path}?mode=ro", uri=True, timeout=WAIT_S)
    try:
        rows = db.execute(
            "SELECT round_id, number, target_ms, recorded_ms, points FROM tries "
            "ORDER BY round_id, number").fetchall()
    finally:
        db.close()
    found = {}
    for round_id, number, target, recorded, got in rows:
        found.setdefault(round_id, []).append((number, target, recorded, got))
    return [found[k] for k in sorted(found)]


# The history is written on a thread of its own: wait for the round's tries,
# unless the game has ended.
deadline = time.monotonic() + (0 if ended else WAIT_S)
while True:
    try:
        played = tries_by_round()
    except sqlite3.Error:
        played = []
    if len(played) >= rounds and len(played[rounds - 1]) == 3:
        break
    if time.monotonic() > deadline:
        sys.exit(f"the history holds {played}, not {rounds} rounds of 3 tries")
    time.sleep(0.1)

totals = []
for tries in played[:rounds]:
    assert [t[0] for t in tries] == [1, 2, 3], tries
    for number, target, recorded, got in tries:
        assert target == 5000, f"try {number}: target {target}"
        assert got == points(recorded, target), f"try {number}: {recorded} ms scored {got}"
    totals.append(sum(t[3] for t in tries))

ini = configparser.ConfigParser()
with open(table_path, encoding="utf-8") as f:
    ini.read_string(f.read())
stored = [ini["Ranking"][f"ran{k}"].strip('"') for k in range(5)]
expected = [f" {n}" for n in sorted(START + totals, reverse=True)[:5]]
assert stored == expected, f"table {stored}, expected {expected}"
print(f"round {rounds}: totals {totals}, table {stored}")

if ended:
    db = sqlite3.connect(f"file:{history_path}?mode=ro", uri=True)
    try:
        left = db.execute(
            "SELECT r.outcome, r.abandon_reason, count(t.id) FROM rounds r"
            " LEFT JOIN tries t ON t.round_id = r.id GROUP BY r.id ORDER BY r.id").fetchall()
    finally:
        db.close()
    # Finished is 1, abandoned 2.
    assert len(left) == rounds + 1, f"rounds in the history: {left}"
    assert left[-1] == (2, "end", 1), f"the round おわり left: {left[-1]}"
    print(f"after おわり: round {rounds + 1} {left[-1]}")
