#!/usr/bin/env python3
"""Kills scripted play with SIGKILL at random instants and checks the save and the chat logs after
each kill: the store passes SQLite's integrity check and holds at least the money the script last
saw committed; every chat log is a readable thread, numbered 1..n (n <= 50), that holds the last
post the script saw written; the next start reads the save (nothing moved aside as damaged) and
leaves no file a cut-short write left behind. Several saves are killed over and over, in parallel.

usage: game_crash_test.py CLUBROOM WORK [CHAINS KILLS_PER_CHAIN]"""

import concurrent.futures
import os
import plistlib
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

CYCLES = 400
# What a save folder may hold after a clean exit.
KEPT = re.compile(r"^(save\.sqlite|TalkLog[1-5]\.plist|host\.log)$")


def play_script(tag):
    """Job taps (money), then a post in member 1's chat (a chat-log write, and the reply's), over
    and over; a `get` after each confirms what was committed before it."""
    lines = ["set TUTORIAL_END bool true", "set chara_1_story_count_1 int 1"]
    for i in range(1, CYCLES + 1):
        lines += ["open training 1", "tap-if btnClose"]
        lines += ["tap-if customer", "wait 0.2"] * 3
        lines += ["get app_money", "open talk-list 1", "wait 0.1", "tap talkRow1/btnRow", "wait 0.5",
                  f"type editBox {tag}第{i}条", f"get chat_mark_{i}", "wait 1"]
    return "\n".join(lines) + "\n"


def committed(output):
    """The last money and the last chat post the script saw written."""
    money, post = None, None
    for line in output.splitlines():
        if line.startswith("app_money="):
            money = int(line.split("=", 1)[1])
        elif line.startswith("chat_mark_"):
            post = int(line[len("chat_mark_"):].split("=", 1)[0])
    return money, post


def check_store(data, least_money):
    # A copy: opening the real file here would rebuild its log index beside the game's.
    with tempfile.TemporaryDirectory() as copy:
        for suffix in ("", "-wal"):
            if os.path.exists(os.path.join(data, "save.sqlite" + suffix)):
                shutil.copy(os.path.join(data, "save.sqlite" + suffix), copy)
        db = sqlite3.connect(os.path.join(copy, "save.sqlite"))
        try:
            check = db.execute("PRAGMA integrity_check").fetchone()[0]
            assert check == "ok", f"integrity check: {check}"
            tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
            # Killed before the store made its table: nothing was committed yet.
            assert tables in ([], ["kv"]), f"tables {tables}"
            row = db.execute("SELECT value FROM kv WHERE key = 'app_money'").fetchone() if tables else None
        finally:
            db.close()
    money = row[0] if row else None  # None: never stored
    if least_money is not None:
        assert money is not None and money >= least_money, \
            f"money {money} after a kill, but {least_money} was committed"
    return money


def check_chats(data, last_post):
    for name in sorted(os.listdir(data)):
        if not re.fullmatch(r"TalkLog[1-5]\.plist", name):
            continue
        with open(os.path.join(data, name), "rb") as f:
            thread = plistlib.load(f)  # raises on a torn file
        assert isinstance(thread, dict), f"{name}: root is {type(thread).__name__}"
        keys = sorted(int(k) for k in thread)
        assert keys == list(range(1, len(keys) + 1)) and len(keys) <= 50, f"{name}: keys {keys}"
        for k, post in thread.items():
            assert post.get("post_user") in ("player", "character"), f"{name}/{k}: {post}"
            assert isinstance(post.get("contents"), str) and isinstance(post.get("post_timestamp"), int), \
                f"{name}/{k}: {post}"
    if last_post is not None:
        tag, post = last_post
        with open(os.path.join(data, "TalkLog1.plist"), "rb") as f:
            texts = [p["contents"] for p in plistlib.load(f).values()]
        assert f"{tag}第{post}条" in texts, f"post {tag}{post} was written but is not in TalkLog1.plist"


def chain(clubroom, work, n, kills, seed):
    """One save killed `kills` times; returns a line per kill."""
    rng = random.Random(seed)
    data = os.path.join(work, f"save{n}")
    os.makedirs(data)
    script = os.path.join(work, f"play{n}.script")
    check = os.path.join(work, f"check{n}.script")
    with open(check, "w") as f:
        f.write("get app_money\n")
    least_money, last_post, record = None, None, []
    # Kills fall anywhere from the start-up to well into play; a slower build (a sanitizer one)
    # starts later, so the window begins with the time a start takes there.
    start_up = 0.0
    for k in range(kills):
        # Each run's posts are its own, so the one looked for cannot be an earlier run's.
        tag = f"存档{n}-{k + 1}-"
        with open(script, "w", encoding="utf-8") as f:
            f.write(play_script(tag))
        delay = rng.uniform(0.05, start_up + 1.5)
        game = subprocess.Popen([clubroom, "--headless", "--data-dir", data, "--now", str(1700000000 + 3600 * k),
                                 "--script", script], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        time.sleep(delay)
        game.send_signal(signal.SIGKILL)
        out, _ = game.communicate(timeout=60)
        assert game.returncode == -signal.SIGKILL, f"save {n}: play ended by itself ({game.returncode}) first"
        money, post = committed(out)
        least_money = money if money is not None else least_money
        last_post = (tag, post) if post is not None else last_post
        cut_short = [f for f in os.listdir(data) if ".tmp-" in f]

        stored = check_store(data, least_money)
        check_chats(data, last_post)
        # The next start reads the save and removes what the kill may have left half written.
        began = time.monotonic()
        done = subprocess.run([clubroom, "--headless", "--data-dir", data, "--script", check],
                              capture_output=True, text=True, timeout=60)
        start_up = max(start_up, time.monotonic() - began)
        assert done.returncode == 0, f"save {n}: the game did not start on the killed save: {done.stderr}"
        shown = "" if stored is None else stored
        assert f"app_money={shown}\n" in done.stdout, f"save {n}: the game reads {done.stdout!r}, the file {stored}"
        strays = [f for f in os.listdir(data) if not KEPT.match(f)]
        assert not strays, f"save {n}: after a start the folder still holds {strays}"
        record.append(f"save {n} kill {k + 1}: after {delay:.2f} s, money {stored} (committed {least_money}), "
                      f"last post {last_post[1] if last_post else None}"
                      + (f", left {cut_short[0]}, removed at the next start" if cut_short else ""))
    return record


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    clubroom, work = sys.argv[1], sys.argv[2]
    chains = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    kills = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    seed = int(os.environ.get("CRASH_SEED", time.time_ns() % 1000000))
    print(f"game_crash: seed {seed} (CRASH_SEED={seed} repeats the instants)")
    with concurrent.futures.ThreadPoolExecutor(max_workers=chains) as pool:
        runs = [pool.submit(chain, clubroom, work, n, kills, seed + n) for n in range(1, chains + 1)]
        failures = 0
        for run in runs:
            try:
                for line in run.result():
                    print(line)
            except (AssertionError, OSError, sqlite3.Error, plistlib.InvalidFileException, ValueError) as e:
                print(f"game_crash: FAILED: {e}")
                failures += 1
    print(f"game_crash: {chains} saves killed {kills} times each, {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
