"""Starts the game with AT-SPI on and reads its tree as a screen reader does:
the opening window's names, then a press of スタート through AT-SPI, then the
main window's names. Exits 77 (skipped) where AT-SPI cannot be read."""

import os
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError) as error:
    print(f"skipped: no AT-SPI for Python ({error})")
    sys.exit(77)

# For the game to start and to show a window; not a measure. The suite's
# wait (tests/wait_budget.sh), set by run_xvfb.sh.
WAIT_S = int(os.environ["PELLIMORAN_WAIT_S"])


def names(node, found):
    found.add(node.get_name())
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            names(child, found)
    return found


def find(node, role, name):
    # By the role itself: its name is "push button" in AT-SPI 2.46 (Debian 12)
    # and "button" in 2.56 (Debian 13).
    if node.get_role() == role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        hit = find(child, role, name) if child is not None else None
        if hit is not None:
            return hit
    return None


def game_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "Pellimoran":
            return app
    return None


def wait_for(wanted):
    """The game's names once they hold all of `wanted`, or what they were."""
    deadline = time.monotonic() + WAIT_S
    seen = set()
    while time.monotonic() < deadline:
        app = game_app()
        if app is not None:
            seen = names(app, set())
            if wanted <= seen:
                break
        time.sleep(0.1)
    return seen


def check(wanted):
    seen = wait_for(wanted)
    missing = wanted - seen
    if missing:
        print(f"FAIL: missing {sorted(missing)}; the tree holds {sorted(seen)}")
        sys.exit(1)
    print(f"ok: {sorted(wanted)}")


def main():
    game = subprocess.Popen([sys.argv[1]])
    try:
        check({"Ｐｅｌｌｉｍｏｒａｎ！", "Pellimoran タイトル", "スタート", "バージョン情報"})
        start = find(game_app(), Atspi.Role.PUSH_BUTTON, "スタート")
        action = start.get_action_iface()
        if action is None or not action.do_action(0):
            print("FAIL: スタート cannot be pressed through AT-SPI")
            sys.exit(1)
        check({"目標タイム", "5000", "スタート！", "１回目 タイム", "合計 得点", "ファイル(F)",
               "ヘルプ(H)"})
    finally:
        game.terminate()
        game.wait()


main()
