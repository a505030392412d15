#!/usr/bin/env python3
"""Plays the story files the way the story player walks them, without the game.

    stories.py endings [--resources DIR]   prove that the answers decide the endings
    stories.py stats [--resources DIR]     lines, characters, taps and reading time of every date

A date is followed from its first text set: an answer on an entry that is not the last of its set
leads on to the next entry, an answer on a last entry to its "nextKey" (or the set "c_s_t"), a set
that runs out to its chosen ending or its "nextTextKey". Closeness is kept across a member's five
dates, clamped to 0..100 after every answer as the player's store does, and the endings of date 5
are chosen from it, the first threshold met winning.

"endings" fails (exit 1) unless, for every member, always taking the answer worth most reaches the
good ending, always taking the one worth least reaches the bad ending, and plays that mix the two
(at least one answer that is not the most and one that is not the least) can reach either.
"""

import argparse
import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "..", "Resources")
MEMBERS = range(1, 6)
DATES = range(1, 6)
CLOSENESS_MAX = 100
# Typing runs at 0.05 s a letter; a reader of light novels takes in about 400 characters a minute.
READ_PER_MINUTE = 400


class StoryError(Exception):
    pass


def story_file(resources, member):
    name = f"Story{member}.plist" if member in (2, 3, 4, 5) else "Story1.plist"
    with open(os.path.join(resources, "gameInfos", name), "rb") as f:
        return plistlib.load(f)


def entries(sets, key):
    if key not in sets:
        raise StoryError(f"text set {key} is missing")
    text_set = sets[key]
    return [text_set[str(n)] for n in range(1, len(text_set) + 1)]


def clamp(value):
    return max(0, min(CLOSENESS_MAX, value))


class Walk:
    """One way through a date: the lines read and the answers given, in order."""

    def __init__(self):
        self.lines = []      # the entries shown
        self.answers = []    # (question entry, answer number, closeness change)
        self.ending = None   # (entry with "endings") where date 5 chooses, or None

    def copy(self):
        w = Walk()
        w.lines, w.answers, w.ending = list(self.lines), list(self.answers), self.ending
        return w


def walk_date(sets, member, date, key=None, start=None, depth=0):
    """Every way through date `date` of `member`, as a list of Walks (the endings not yet chosen)."""
    if depth > 50:
        raise StoryError(f"{member}_{date}: the sets lead round in a circle")
    key = key or f"{member}_{date}"
    walk = start or Walk()
    done = []
    text = entries(sets, key)
    for i, entry in enumerate(text):
        walk.lines.append(entry)
        questions = entry.get("questions")
        last = i == len(text) - 1
        if questions and not last:
            # Every answer goes on to the next entry; only the closeness differs.
            rest = []
            for n, q in sorted(questions.items(), key=lambda kv: int(kv[0])):
                w = walk.copy()
                w.answers.append((entry, int(n), q["closeness"]))
                rest.extend(walk_date_from(sets, member, date, key, i + 1, w, depth))
            return rest
        if questions and last:
            for n, q in sorted(questions.items(), key=lambda kv: int(kv[0])):
                w = walk.copy()
                w.answers.append((entry, int(n), q["closeness"]))
                if "endings" in entry:
                    w.ending = entry
                    done.append(w)
                    continue
                nxt = q.get("nextKey", f"{member}_{date}_{n}")
                done.extend(walk_date(sets, member, date, nxt, w, depth + 1))
            return done
    last_entry = text[-1]
    if "endings" in last_entry:
        walk.ending = last_entry
        return [walk]
    if "nextTextKey" in last_entry:
        return walk_date(sets, member, date, last_entry["nextTextKey"], walk, depth + 1)
    return [walk]


def walk_date_from(sets, member, date, key, index, walk, depth):
    """Like walk_date, starting at entry index (from 0) of set key."""
    text = entries(sets, key)
    sub = {**sets, "\0rest": {str(n + 1): e for n, e in enumerate(text[index:])}}
    return walk_date(sub, member, date, "\0rest", walk, depth)


def choose_ending(sets, entry, closeness):
    for _, ending in sorted(entry["endings"].items(), key=lambda kv: int(kv[0])):
        if ending["closeness"] <= closeness and ending["endingKey"] in sets:
            return ending["endingKey"]
    return None


def member_walks(resources, member):
    sets = story_file(resources, member)
    return sets, [walk_date(sets, member, date) for date in DATES]


def play(member_dates, pick):
    """Closeness after five dates when every question is answered by pick(answers) -> index."""
    closeness = 0
    for walks in member_dates:
        walk = follow(walks, pick)
        for _, _, delta in walk.answers:
            closeness = clamp(closeness + delta)
    return closeness, walk


def follow(walks, pick):
    """The walk of a date that answers every question as pick chooses."""
    candidates = walks
    depth = 0
    while True:
        asked = {id(w.answers[depth][0]): w.answers[depth][0] for w in candidates if len(w.answers) > depth}
        if not asked:
            return candidates[0]
        entry = next(iter(asked.values()))
        options = sorted(entry["questions"].items(), key=lambda kv: int(kv[0]))
        n = int(options[pick([q["closeness"] for _, q in options])][0])
        candidates = [w for w in candidates if len(w.answers) > depth and w.answers[depth][1] == n]
        depth += 1


def best(values):
    return max(range(len(values)), key=lambda i: values[i])


def worst(values):
    return min(range(len(values)), key=lambda i: values[i])


def reachable(member_dates):
    """Every (closeness, took an answer that is not the most, took one that is not the least)."""
    states = {(0, False, False)}
    for walks in member_dates:
        nxt = set()
        for closeness, not_best, not_worst in states:
            for walk in walks:
                c, nb, nw = closeness, not_best, not_worst
                for entry, n, delta in walk.answers:
                    values = [q["closeness"] for q in entry["questions"].values()]
                    nb = nb or delta < max(values)
                    nw = nw or delta > min(values)
                    c = clamp(c + delta)
                nxt.add((c, nb, nw))
        states = nxt
    return states


def check_endings(resources):
    problems = []
    for member in MEMBERS:
        sets, dates = member_walks(resources, member)
        good, bad = f"{member}_GOOD_ENDING", f"{member}_BAD_ENDING"
        finals = {id(w.ending): w.ending for w in dates[-1] if w.ending}
        if not finals or any(w.ending is None for w in dates[-1]):
            problems.append(f"member {member}: date 5 does not always end in a chosen ending")
            continue
        final = next(iter(finals.values()))
        top, top_walk = play(dates, best)
        low, low_walk = play(dates, worst)
        got_top = choose_ending(sets, top_walk.ending, top)
        got_low = choose_ending(sets, low_walk.ending, low)
        if got_top != good:
            problems.append(f"member {member}: the favoured answers end at closeness {top} in {got_top}, not {good}")
        if got_low != bad:
            problems.append(f"member {member}: the worst answers end at closeness {low} in {got_low}, not {bad}")
        mixed = {choose_ending(sets, final, c) for c, nb, nw in reachable(dates) if nb and nw}
        for wanted in (good, bad):
            if wanted not in mixed:
                problems.append(f"member {member}: no mixed play reaches {wanted}")
        print(f"member {member}: favoured answers {top} -> {got_top}; worst {low} -> {got_low}; "
              f"mixed plays reach {', '.join(sorted(k for k in mixed if k))}")
    return problems


def chars(lines):
    return sum(len(e["contents"]) for e in lines)


def taps(lines):
    """Taps of a reader who waits for each line: one a line, one more for end effects."""
    return sum(1 + (1 if "endEffectActions" in e else 0) for e in lines)


def stats(resources):
    total_lines = total_chars = total_taps = 0
    rows = []
    prologue = entries(story_file(resources, 0), "TUTORIAL")
    rows.append(("prologue", len(prologue), len(prologue), chars(prologue), taps(prologue)))
    total_lines, total_chars, total_taps = len(prologue), chars(prologue), taps(prologue)
    for member in MEMBERS:
        sets, dates = member_walks(resources, member)
        for date, walks in zip(DATES, dates):
            counts = [len(w.lines) for w in walks]
            longest = max(walks, key=lambda w: len(w.lines))
            rows.append((f"{member}_{date}", min(counts), max(counts), chars(longest.lines), taps(longest.lines)))
            total_lines += len(longest.lines)
            total_chars += chars(longest.lines)
            total_taps += taps(longest.lines) + len(longest.answers)
        for kind in ("GOOD", "BAD"):
            ending = entries(sets, f"{member}_{kind}_ENDING")
            rows.append((f"{member}_{kind}", len(ending), len(ending), chars(ending), taps(ending)))
            total_lines += len(ending)
            total_chars += chars(ending)
            total_taps += taps(ending)
    print(f"{'date':<10}{'lines min':>10}{'lines max':>10}{'chars':>8}{'taps':>6}")
    for name, lo, hi, ch, tp in rows:
        print(f"{name:<10}{lo:>10}{hi:>10}{ch:>8}{tp:>6}")
    print(f"everything once (prologue, each date's longest way, both endings): {total_lines} lines, "
          f"{total_chars} characters, {total_taps} taps, about {total_chars / READ_PER_MINUTE:.0f} minutes "
          f"of reading (typing alone: {total_chars * 0.05 / 60:.0f} minutes)")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", choices=("endings", "stats"))
    ap.add_argument("--resources", default=RESOURCES)
    opt = ap.parse_args(argv)
    try:
        if opt.what == "stats":
            stats(opt.resources)
            return 0
        problems = check_endings(opt.resources)
    except (StoryError, KeyError, OSError) as e:
        print(f"stories: {e}", file=sys.stderr)
        return 1
    for p in problems:
        print(f"stories: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
