"""The looping music of each screen: a few bars of chords, bass, melody and drums.

A song is a chord progression in a key with parts that play over it. Melodies are written by a
small seeded composer (a two-bar motif, repeated, answered and brought home to the tonic), so
every track is different but each is the same on every build. Notes are added into a circular
buffer exactly one loop long: a note still ringing at the end of the last bar sounds on at the
start of the first, so the loop joins without a seam.
"""

import zlib

import numpy as np

import synth

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
}
ROMAN = {"i": 0, "ii": 1, "iii": 2, "iv": 3, "v": 4, "vi": 5, "vii": 6}


class Key:
    def __init__(self, root, scale):
        self.root, self.steps = root, SCALES[scale]

    def pitch(self, degree, octave_shift=0):
        """Midi note of a scale degree (0 = tonic; 7 = the tonic an octave up)."""
        o, d = divmod(degree, 7)
        return self.root + 12 * (o + octave_shift) + self.steps[d]


def parse_chord(symbol):
    """'vi', 'V7', 'V^' (raised leading tone, the major dominant of a minor key), 'ii7'."""
    s = symbol
    seventh = "7" in s
    raised = "^" in s
    numeral = s.replace("7", "").replace("^", "").lower()
    return ROMAN[numeral], seventh, raised


def chord_pitches(key, symbol, octave_shift=0):
    degree, seventh, raised = parse_chord(symbol)
    tones = [degree, degree + 2, degree + 4] + ([degree + 6] if seventh else [])
    out = []
    for t in tones:
        p = key.pitch(t, octave_shift)
        if raised and t % 7 == 6:
            p += 1
        out.append(p)
    return out


def chord_degrees(symbol):
    degree, seventh, _ = parse_chord(symbol)
    tones = [degree, degree + 2, degree + 4] + ([degree + 6] if seventh else [])
    return {t % 7 for t in tones}


class Song:
    def __init__(self, name, bpm, beats, key, progression, parts, form="AABA", reverb=0.15, swing=0.0):
        self.name, self.bpm, self.beats, self.key = name, bpm, beats, key
        self.progression = [bar.split("-") for bar in progression]
        self.parts, self.form, self.reverb, self.swing = parts, form, reverb, swing
        self.bars = len(self.progression)

    @property
    def seconds(self):
        return self.bars * self.beats * 60.0 / self.bpm

    def chord_at(self, beat):
        bar = int(beat // self.beats) % self.bars
        chords = self.progression[bar]
        within = beat - bar * self.beats if beat >= 0 else 0
        return chords[min(len(chords) - 1, int(within * len(chords) // self.beats))]

    def time_of(self, beat):
        """Seconds of a beat, with off-beat eighths pushed late when the song swings."""
        whole = np.floor(beat)
        if self.swing and abs(beat - whole - 0.5) < 1e-6:
            beat = whole + 0.5 + self.swing
        return beat * 60.0 / self.bpm


class Mixer:
    """One loop's buffer; sounds that run past its end carry on from its start."""

    def __init__(self, seconds):
        self.n = synth.samples(seconds)
        self.buf = np.zeros(self.n)

    def add(self, x, start_seconds, gain=1.0):
        s = int(round(start_seconds * synth.SR)) % self.n
        x = gain * x[: self.n]
        first = min(len(x), self.n - s)
        self.buf[s:s + first] += x[:first]
        if first < len(x):
            self.buf[: len(x) - first] += x[first:]


# ---- parts ----------------------------------------------------------------------------------

def play_chords(song, mix, part, rng):
    inst = synth.INSTRUMENTS[part["inst"]]
    for bar in range(song.bars):
        for start, length in part["rhythm"]:
            beat = bar * song.beats + start
            pitches = chord_pitches(song.key, song.chord_at(beat), part.get("octave", 0))
            held = length * 60.0 / song.bpm * part.get("legato", 0.9)
            for i, p in enumerate(pitches[: part.get("voices", 4)]):
                # A few milliseconds between the voices, as a hand strikes a chord.
                mix.add(inst(p, held, part.get("vel", 0.5)), song.time_of(beat) + 0.006 * i * part.get("roll", 1))


def play_arp(song, mix, part, rng):
    inst = synth.INSTRUMENTS[part["inst"]]
    step, pattern = part["step"], part["pattern"]
    count = int(round(song.bars * song.beats / step))
    for i in range(count):
        beat = i * step
        idx = pattern[i % len(pattern)]
        if idx is None:
            continue
        pitches = chord_pitches(song.key, song.chord_at(beat), part.get("octave", 0))
        octave, tone = divmod(idx, len(pitches))
        held = step * 60.0 / song.bpm * part.get("legato", 0.9)
        vel = part.get("vel", 0.4) * (1.0 if i % int(round(1 / step)) == 0 else part.get("offbeat", 0.8))
        mix.add(inst(pitches[tone] + 12 * octave, held, vel), song.time_of(beat))


def bass_note(song, beat, which, octave):
    root = chord_pitches(song.key, song.chord_at(beat), octave)
    return {"r": root[0], "3": root[1], "5": root[2], "8": root[0] + 12, "-5": root[2] - 12}[which]


def play_bass(song, mix, part, rng):
    inst = synth.INSTRUMENTS[part.get("inst", "bass")]
    for bar in range(song.bars):
        for start, length, which in part["pattern"]:
            beat = bar * song.beats + start
            held = length * 60.0 / song.bpm * part.get("legato", 0.85)
            mix.add(inst(bass_note(song, beat, which, part.get("octave", -2)), held, part.get("vel", 0.7)),
                    song.time_of(beat))


def play_walk(song, mix, part, rng):
    """Walking bass: root on one, chord tones after, and a step into the next bar's root."""
    inst = synth.INSTRUMENTS[part.get("inst", "bass")]
    octave = part.get("octave", -2)
    for bar in range(song.bars):
        base = bar * song.beats
        root = bass_note(song, base, "r", octave)
        nxt = bass_note(song, (base + song.beats) % (song.bars * song.beats), "r", octave)
        line = [root, bass_note(song, base + 1, rng.choice(["3", "5"]), octave),
                bass_note(song, base + 2, "5", octave), nxt + (1 if rng.random() < 0.5 else -1)]
        for i, p in enumerate(line[: song.beats]):
            mix.add(inst(p, 60.0 / song.bpm * 0.8, part.get("vel", 0.7) * (1.0 if i == 0 else 0.85)),
                    song.time_of(base + i))


def play_drums(song, mix, part, rng):
    for name, pattern in part["patterns"].items():
        hit = synth.DRUMS[name]
        steps = len(pattern)
        for bar in range(song.bars):
            for i, c in enumerate(pattern):
                if c == ".":
                    continue
                beat = bar * song.beats + i * song.beats / steps
                vel = {"x": 1.0, "o": 0.55}[c] * part.get("vel", 0.6)
                mix.add(hit(rng, vel), song.time_of(beat))


def compose_phrase(song, rng, rhythm, start_bar, contour=None, end_on_tonic=False, lo=-3, hi=9):
    """Degrees for a two-bar rhythm: strong beats land on chord tones near the line, the others
    move by step. Given a contour (the motif), its shape is kept and only fitted to the chords."""
    strong_every = 3 if song.beats % 3 == 0 else 2
    notes, deg = [], 2 if contour is None else contour[0]
    for i, (start, length) in enumerate(rhythm):
        beat = start_bar * song.beats + start
        tones = chord_degrees(song.chord_at(beat))
        strong = abs(start / strong_every - round(start / strong_every)) < 1e-6
        if contour is not None:
            deg = contour[i]
            if strong and deg % 7 not in tones:
                deg = min((d for d in range(deg - 2, deg + 3) if d % 7 in tones), key=lambda d: (abs(d - deg), d))
        elif i == 0 or strong:
            choices = [d for d in range(deg - 3, deg + 4) if d % 7 in tones and lo <= d <= hi]
            # Moving a step or two sings better than standing still or leaping.
            weights = np.array([{0: 0.5, 1: 1.0, 2: 1.0}.get(abs(d - deg), 0.35) for d in choices])
            deg = int(rng.choice(choices, p=weights / weights.sum()))
        else:
            deg = int(np.clip(deg + rng.choice([-2, -1, -1, 1, 1, 2, 0]), lo, hi))
        notes.append([start, length, deg])
    if end_on_tonic:
        last = notes[-1]
        last[2] = min((d for d in (0, 7) if lo <= d <= hi), key=lambda d: abs(d - last[2]))
        last[1] = 2 * song.beats - last[0]
    return notes


def play_melody(song, mix, part, rng):
    inst = synth.INSTRUMENTS[part["inst"]]
    bank = part["rhythms"]

    def phrase_rhythm():
        first, second = (bank[int(i)] for i in rng.choice(len(bank), 2))
        return [(s, l) for s, l in first] + [(song.beats + s, l) for s, l in second]

    motifs = {}
    for p, letter in enumerate(song.form):
        start_bar = 2 * p
        last = p == len(song.form) - 1
        if letter not in motifs:
            rhythm = phrase_rhythm()
            notes = compose_phrase(song, rng, rhythm, start_bar, end_on_tonic=last)
            motifs[letter] = (rhythm, [n[2] for n in notes])
        else:
            rhythm, contour = motifs[letter]
            notes = compose_phrase(song, rng, rhythm, start_bar, contour=contour, end_on_tonic=last)
        for start, length, deg in notes:
            beat = start_bar * song.beats + start
            held = length * 60.0 / song.bpm * part.get("legato", 0.92)
            vel = part.get("vel", 0.7) * (1.0 if start == int(start) else 0.85)
            mix.add(inst(song.key.pitch(deg, part.get("octave", 0)), held, vel), song.time_of(beat))


# Loudness of each kind of part in the mix (dB before the final level): the tune on top, the
# harmony under it, the bass felt more than heard. Tonal parts are set by their RMS; drums by
# their peak, since a few short hits have almost no RMS and would be pushed up to clipping.
LEVELS = {"melody": -12.0, "chords": -16.0, "arp": -18.0, "bass": -15.0, "walk": -15.0, "drums": -9.0}

PLAYERS = {"chords": play_chords, "arp": play_arp, "bass": play_bass, "walk": play_walk,
           "drums": play_drums, "melody": play_melody}


def render(song, seed):
    """The loop as float samples; its last sample leads straight into its first."""
    rng = np.random.default_rng([seed, zlib.crc32(song.name.encode())])
    if 2 * len(song.form) != song.bars:
        raise ValueError(f"{song.name}: the form {song.form!r} has {2 * len(song.form)} bars, the chords {song.bars}")
    total = Mixer(song.seconds)
    for part in song.parts:
        mix = Mixer(song.seconds)
        PLAYERS[part["part"]](song, mix, part, rng)
        measure = np.abs(mix.buf).max() if part["part"] == "drums" else np.sqrt(np.mean(mix.buf ** 2))
        if measure > 0:
            level = part.get("level", LEVELS[part["part"]])
            total.add(mix.buf, 0.0, 10 ** (level / 20) / measure)
    out = synth.reverb(total.buf, rng, seconds=1.4, mix=song.reverb, circular=True)
    return synth.finish(out, peak=0.85)


# ---- the songs ------------------------------------------------------------------------------

EVEN = [[(0, 1), (1, 1), (2, 1), (3, 1)], [(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2)],
        [(0, 2), (2, 1), (3, 1)], [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)]]
BUSY = [[(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)], [(0, 1), (1, 0.5), (1.5, 1), (2.5, 0.5), (3, 1)],
        [(0, 0.5), (0.5, 1), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 1)], [(0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 1.5)]]
SLOW = [[(0, 2), (2, 2)], [(0, 3), (3, 1)], [(0, 1), (1, 1), (2, 2)], [(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 4)]]
SIX = [[(0, 2), (2, 1), (3, 2), (5, 1)], [(0, 1), (1, 1), (2, 1), (3, 3)], [(0, 3), (3, 2), (5, 1)],
       [(0, 2), (2, 1), (3, 1), (4, 1), (5, 1)]]

BACKBEAT = {"kick": "x.......x.x.....", "snare": "....x.......x...", "hat": "x.o.x.o.x.o.x.o."}

SONGS = {
    # The club's front door: a bright pop tune for the menu, the room and the settings.
    "menu": Song("menu", 112, 4, Key(60, "major"), ["I", "vi", "IV", "V", "I", "vi", "ii7", "V"], [
        {"part": "chords", "inst": "piano", "octave": 0, "rhythm": [(0, 1.5), (1.5, 2.5)], "vel": 0.35},
        {"part": "bass", "octave": -2, "pattern": [(0, 1.5, "r"), (1.5, 1, "5"), (2.5, 1.5, "8")], "vel": 0.6},
        {"part": "melody", "inst": "soft", "octave": 1, "rhythms": EVEN, "vel": 0.55},
        {"part": "drums", "patterns": {"kick": "x.......x.......", "shaker": "..x...x...x...x."}, "vel": 0.5},
    ]),
    # Convenience store: quick, chirpy, a little electronic like a shop's jingle.
    "job_conveni": Song("job_conveni", 132, 4, Key(65, "major"), ["I", "V", "vi", "IV", "I", "V", "IV-V", "I"], [
        {"part": "arp", "inst": "pluck", "octave": 0, "step": 0.5, "pattern": [0, 1, 2, 1], "vel": 0.3},
        {"part": "bass", "octave": -2, "pattern": [(x * 0.5, 0.5, "r" if x % 4 != 3 else "5") for x in range(8)],
         "vel": 0.55},
        {"part": "melody", "inst": "square", "octave": 1, "rhythms": BUSY, "vel": 0.45},
        {"part": "drums", "patterns": BACKBEAT, "vel": 0.55},
    ]),
    # Family restaurant: relaxed, swung electric piano.
    "job_famires": Song("job_famires", 104, 4, Key(55, "major"), ["I7", "iii7", "IV7", "V7", "vi7", "ii7", "IV", "V7"], [
        {"part": "chords", "inst": "epiano", "octave": 1, "rhythm": [(0, 1.5), (2.5, 1.5)], "vel": 0.35, "voices": 4},
        {"part": "walk", "octave": -1, "vel": 0.6},
        {"part": "melody", "inst": "soft", "octave": 2, "rhythms": EVEN, "vel": 0.5},
        {"part": "drums", "patterns": {"brush": "x...o...x...o...", "hat": "....x.......x..."}, "vel": 0.5},
    ], swing=0.16),
    # Tuna boat: a sea shanty in six-eight on the accordion.
    "job_maguro": Song("job_maguro", 264, 6, Key(62, "dorian"), ["i", "VII", "i", "V^", "i", "IV", "i-VII", "i"], [
        {"part": "bass", "octave": -2, "pattern": [(0, 2, "r"), (3, 2, "5")], "vel": 0.65},
        {"part": "chords", "inst": "pluck", "octave": 0, "rhythm": [(1, 1), (2, 1), (4, 1), (5, 1)], "vel": 0.25,
         "voices": 3},
        {"part": "melody", "inst": "accordion", "octave": 1, "rhythms": SIX, "vel": 0.6},
        {"part": "drums", "patterns": {"kick": "x..x..", "shaker": ".xx.xx"}, "vel": 0.5},
    ], reverb=0.12),
    # Detective agency: minor-key jazz, walking bass and brushes, a little suspense.
    "job_tantei": Song("job_tantei", 100, 4, Key(57, "minor"), ["i7", "iv7", "V7^", "i7", "VI7", "ii7", "V7^", "i"], [
        {"part": "chords", "inst": "epiano", "octave": 0, "rhythm": [(0, 0.5), (1.5, 1)], "vel": 0.35},
        {"part": "walk", "octave": -1, "vel": 0.65},
        {"part": "melody", "inst": "soft", "octave": 1, "rhythms": EVEN, "vel": 0.45},
        {"part": "drums", "patterns": {"brush": "x...x...x...x...", "hat": "....x.......x..."}, "vel": 0.45},
    ], swing=0.16),
    # Fever time: fast four-on-the-floor with running arpeggios.
    "job_fever": Song("job_fever", 150, 4, Key(64, "major"), ["I", "V", "vi", "IV", "I", "V", "IV", "V"], [
        {"part": "arp", "inst": "pluck", "octave": 0, "step": 0.25, "pattern": [0, 1, 2, 3, 2, 1, 2, 3], "vel": 0.28},
        {"part": "bass", "octave": -2, "pattern": [(x * 0.5, 0.5, "r" if x % 2 == 0 else "8") for x in range(8)],
         "vel": 0.55},
        {"part": "melody", "inst": "square", "octave": 1, "rhythms": BUSY, "vel": 0.45},
        {"part": "drums", "patterns": {"kick": "x...x...x...x...", "snare": "....x.......x...",
                                       "hat": "..x...x...x...x."}, "vel": 0.6},
    ], reverb=0.1),
    # Stories: an ordinary school day.
    "story_daily": Song("story_daily", 100, 4, Key(62, "major"), ["I", "IV", "I", "V", "vi", "IV", "ii", "V"], [
        {"part": "arp", "inst": "piano", "octave": -1, "step": 0.5, "pattern": [0, 2, 4, 2, 3, 2, 4, 2], "vel": 0.3},
        {"part": "bass", "inst": "piano", "octave": -2, "pattern": [(0, 4, "r")], "vel": 0.45},
        {"part": "melody", "inst": "soft", "octave": 1, "rhythms": SLOW + EVEN[:2], "vel": 0.45},
    ], reverb=0.2),
    # Stories: a good moment, bouncing along.
    "story_happy": Song("story_happy", 120, 4, Key(57, "major"), ["I", "iii", "IV", "V", "I", "vi", "IV-V", "I"], [
        {"part": "chords", "inst": "pluck", "octave": 1, "rhythm": [(0, 0.5), (1, 0.5), (2, 0.5), (3, 0.5)],
         "vel": 0.3, "voices": 3},
        {"part": "bass", "octave": -1, "pattern": [(0, 1, "r"), (1, 1, "5"), (2, 1, "r"), (3, 1, "5")], "vel": 0.55},
        {"part": "melody", "inst": "bell", "octave": 1, "rhythms": EVEN, "vel": 0.4},
        {"part": "drums", "patterns": {"shaker": "x.o.x.o.x.o.x.o."}, "vel": 0.45},
    ]),
    # Stories: sorrow, slow strings under a lone piano.
    "story_sad": Song("story_sad", 76, 4, Key(57, "minor"), ["i", "VI", "III", "VII", "iv", "V^"], [
        {"part": "chords", "inst": "strings", "octave": 0, "rhythm": [(0, 4)], "vel": 0.45, "legato": 1.0},
        {"part": "bass", "inst": "strings", "octave": -2, "pattern": [(0, 4, "r")], "vel": 0.5, "legato": 1.0},
        {"part": "melody", "inst": "piano", "octave": 1, "rhythms": SLOW, "vel": 0.5},
    ], form="ABA", reverb=0.28),
    # Stories: trouble coming, a low pulse and a minor ostinato.
    "story_tense": Song("story_tense", 112, 4, Key(48, "minor"), ["i", "i", "VI", "V^", "i", "iv", "VI", "V^"], [
        {"part": "chords", "inst": "strings", "octave": 1, "rhythm": [(0, 4)], "vel": 0.4, "legato": 1.0, "voices": 3},
        {"part": "bass", "octave": -1, "pattern": [(x * 0.5, 0.5, "r") for x in range(8)], "vel": 0.5, "legato": 0.6},
        {"part": "arp", "inst": "pluck", "octave": 1, "step": 0.25, "pattern": [0, None, 1, 0, None, 2, 1, None],
         "vel": 0.25, "level": -14.0},
        {"part": "drums", "patterns": {"kick": "x.....x.x.......", "hat": "..x...x...x...x."}, "vel": 0.5},
    ], reverb=0.2),
    # Stories: night, dreamy pads and falling bells.
    "story_night": Song("story_night", 80, 4, Key(51, "major"), ["I7", "IV7", "vi7", "V", "IV7", "V"], [
        {"part": "chords", "inst": "strings", "octave": 1, "rhythm": [(0, 4)], "vel": 0.35, "legato": 1.0},
        {"part": "arp", "inst": "bell", "octave": 1, "step": 1, "pattern": [4, 2, 3, 1], "vel": 0.22},
        {"part": "bass", "inst": "piano", "octave": -1, "pattern": [(0, 4, "r")], "vel": 0.4},
        {"part": "melody", "inst": "soft", "octave": 2, "rhythms": SLOW, "vel": 0.4},
    ], form="ABA", reverb=0.3),
    # Stories: the endings, warm and wide.
    "story_ending": Song("story_ending", 88, 4, Key(53, "major"), ["I", "V", "vi", "IV", "ii7", "V"], [
        {"part": "arp", "inst": "piano", "octave": 0, "step": 0.5, "pattern": [0, 1, 2, 3, 2, 1, 2, 1], "vel": 0.3},
        {"part": "chords", "inst": "strings", "octave": 0, "rhythm": [(0, 4)], "vel": 0.3, "legato": 1.0},
        {"part": "bass", "inst": "piano", "octave": -1, "pattern": [(0, 2, "r"), (2, 2, "5")], "vel": 0.45},
        {"part": "melody", "inst": "soft", "octave": 2, "rhythms": SLOW + EVEN[:1], "vel": 0.45},
    ], form="ABA", reverb=0.25),
}
