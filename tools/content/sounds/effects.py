"""The sound effects: one recipe per name of the "se" table.

Interface sounds are short and pitched so that many can overlap without mud; story sounds
(door, steps, rain …) are made from shaped noise. Effects that stories repeat ("se_steps" every
0.15–0.35 s, "se_rain" every 1.5 s, "se_bell" every 0.6 s) are made to be repeated: each step
dies away well inside the shortest interval, the rain is steady with short fades so copies
laid end to end sound continuous.
"""

import numpy as np

import synth
from synth import SR, additive, envelope, fade_edges, fm, midi_hz, perc, phase_of, samples, shaped_noise, sweep


def tone(freq, seconds, partials=((1, 1.0, 0.0),), env=None):
    n = samples(seconds)
    x = additive(np.broadcast_to(np.asarray(freq, dtype=float), (n,)).copy(), n, list(partials))
    return x * (env if env is not None else perc(n, 0.002, seconds / 4))


def sequence(parts, total):
    """Lays (start seconds, samples) pieces into one buffer `total` seconds long."""
    out = np.zeros(samples(total))
    for start, x in parts:
        s = samples(start) if start > 0 else 0
        k = min(len(x), len(out) - s)
        out[s:s + k] += x[:k]
    return out


def note(m, seconds, partials=((1, 1.0, 0.0), (2, 0.3, 4.0)), decay=None):
    n = samples(seconds)
    return tone(float(midi_hz(m)), seconds, partials, perc(n, 0.002, decay or seconds / 3))


def chime(m, seconds, index=1.2, decay=None):
    n = samples(seconds)
    f = float(midi_hz(m))
    return fm(f, n, 2.0, index, index_decay=6.0) * perc(n, 0.001, decay or seconds / 3.5)


def button(rng):
    # A soft "pok": a falling sine with a hint of click.
    n = samples(0.07)
    x = np.sin(phase_of(sweep(1400, 700, n), n)) * perc(n, 0.001, 0.018)
    x += 0.15 * shaped_noise(rng, n, low=3000) * perc(n, 0.0005, 0.004)
    return x


def tap(rng):
    n = samples(0.05)
    return np.sin(phase_of(sweep(2200, 1500, n), n)) * perc(n, 0.0005, 0.01)


def cancel(rng):
    return sequence([(0, note(76, 0.09)), (0.07, note(71, 0.12))], 0.2)


def ok(rng):
    return sequence([(0, chime(84, 0.25)), (0.08, chime(91, 0.4))], 0.5)


def dialog(rng):
    # A bubble that pops open: a quick upward sweep.
    n = samples(0.14)
    return np.sin(phase_of(sweep(400, 1300, n), n)) * envelope(n, 0.004, 0.05, 0.5, 0.06)


def dialog_ng(rng):
    # Two low buzzes: a square with a few odd harmonics, the classic "no".
    buzz = lambda: tone(150, 0.13, synth.square_partials(6), envelope(samples(0.13), 0.003, 0.05, 0.8, 0.02))
    return sequence([(0, buzz()), (0.17, buzz())], 0.33)


def buy_item(rng):
    # The coin: B5 then a held E6, square-ish.
    partials = synth.square_partials(4)
    return sequence([(0, note(83, 0.08, partials, 0.2)), (0.07, note(88, 0.45, partials, 0.15))], 0.55)


def cara_select(rng):
    return sequence([(i * 0.045, chime(m, 0.25, 0.8)) for i, m in enumerate((79, 83, 86, 91))], 0.4)


def manekineko(rng):
    # The lucky cat's little bell, shaken twice, under a chime that climbs.
    def jingle():
        n = samples(0.5)
        f = 2600 + 40 * rng.standard_normal()
        return (fm(f, n, 1.41, 1.5, 8.0) + 0.5 * np.sin(phase_of(f * 2.76, n))) * perc(n, 0.001, 0.08)
    climb = [(0.3 + i * 0.12, chime(m, 0.6, 1.0)) for i, m in enumerate((84, 88, 91, 96))]
    return sequence([(0, jingle()), (0.11, jingle())] + climb, 1.2)


def talk(rng):
    # A chat bubble arriving: two quick sine blips a fifth apart.
    return sequence([(0, note(86, 0.05, decay=0.02)), (0.045, note(93, 0.07, decay=0.025))], 0.12)


def choice_dialog(rng):
    # A question: a rising pair with a soft tail.
    return sequence([(0, chime(79, 0.2, 0.7)), (0.1, chime(86, 0.3, 0.7))], 0.4)


def heart_success(rng):
    arp = [(i * 0.06, chime(m, 0.35, 0.9)) for i, m in enumerate((84, 88, 91, 96, 100))]
    n = samples(0.8)
    shimmer = shaped_noise(rng, n, low=6000) * envelope(n, 0.2, 0.2, 0.5, 0.3) * 0.15
    return sequence(arp + [(0, shimmer)], 0.8)


def heart_damage(rng):
    # "Wah-wah": a falling square under a wobbling lowpass.
    n = samples(0.6)
    f = sweep(440, 180, n) * (1 + 0.03 * np.sin(2 * np.pi * 7 * np.arange(n) / SR))
    x = additive(f, n, synth.square_partials(5)) * envelope(n, 0.005, 0.2, 0.7, 0.15)
    return synth.filter_fft(x, high=1800)


def lvup(rng):
    # A short fanfare: G C E G up, then the C major chord held.
    run = [(i * 0.1, note(m, 0.25, synth.square_partials(4), 0.12)) for i, m in enumerate((67, 72, 76, 79))]
    chord = [(0.42, note(m, 0.95, ((1, 1.0, 0.0), (2, 0.4, 2.0), (3, 0.2, 3.0)), 0.5)) for m in (72, 76, 79, 84)]
    return sequence(run + chord, 1.4)


def bite_money(rng):
    # A chomp on a coin: a short crunch of noise and a metallic ping.
    n = samples(0.3)
    crunch = shaped_noise(rng, n, low=800, high=5000) * perc(n, 0.001, 0.03)
    ping = (fm(3100.0, n, 1.73, 1.2, 10.0) + 0.6 * np.sin(phase_of(4700.0, n))) * perc(n, 0.001, 0.07)
    return sequence([(0, crunch), (0.03, 0.6 * ping)], 0.3)


def training_tap(rng):
    return sequence([(0, 0.8 * tap(rng)), (0.02, note(93, 0.12, decay=0.04))], 0.15)


def item_use(rng):
    # A magic sweep upward with sparkle.
    n = samples(0.6)
    whoosh = shaped_noise(rng, n, low=500, high=6000) * envelope(n, 0.25, 0.2, 0.6, 0.25) * 0.5
    rise = np.sin(phase_of(sweep(500, 2000, n), n)) * envelope(n, 0.05, 0.3, 0.4, 0.2) * 0.5
    sparkles = [(0.25 + i * 0.07, chime(m, 0.2, 0.6)) for i, m in enumerate((96, 100, 103))]
    return sequence([(0, whoosh + rise)] + sparkles, 0.6)


def item_fever(rng):
    # A riser into a bright chord hit.
    n = samples(0.55)
    riser = shaped_noise(rng, n, low=1000) * np.linspace(0, 1, n) ** 2 * 0.6
    riser += np.sin(phase_of(sweep(300, 1500, n), n)) * np.linspace(0.1, 0.6, n)
    hit = [(0.55, note(m, 0.6, synth.square_partials(4), 0.25)) for m in (76, 80, 83, 88)]
    return sequence([(0, riser)] + hit, 1.2)


def se_door(rng):
    # A door: the latch click, a short creak (a buzz swept in pitch), then it settles.
    n = samples(0.8)
    latch = shaped_noise(rng, samples(0.03), low=2000) * perc(samples(0.03), 0.0005, 0.006)
    m = samples(0.45)
    pitch = sweep(180, 260, m) * (1 + 0.05 * np.sin(2 * np.pi * 23 * np.arange(m) / SR))
    creak = synth.filter_fft(additive(pitch, m, synth.saw_partials(20)), low=400, high=3000)
    creak *= envelope(m, 0.08, 0.2, 0.7, 0.12) * 0.35
    thud = np.sin(phase_of(sweep(110, 60, samples(0.25)), samples(0.25))) * perc(samples(0.25), 0.002, 0.06)
    return sequence([(0, latch), (0.06, creak), (0.5, thud)], n / SR)


def se_steps(rng):
    # One footstep; stories repeat it. Dies away before the quickest repeat (0.15 s).
    n = samples(0.13)
    scuff = shaped_noise(rng, n, low=150, high=2500) * perc(n, 0.003, 0.025)
    thump = np.sin(phase_of(sweep(120, 70, n), n)) * perc(n, 0.002, 0.03)
    return 0.6 * scuff + thump


def se_heart(rng):
    # A heartbeat: lub-dub.
    def beat(f, d):
        n = samples(0.2)
        return np.sin(phase_of(sweep(f, f * 0.6, n), n)) * perc(n, 0.004, d)
    return synth.filter_fft(sequence([(0, beat(70, 0.05)), (0.2, 0.7 * beat(60, 0.04))], 0.6), high=400)


def se_bell(rng):
    # A doorbell: ding, then dong a major third below.
    return sequence([(0, chime(88, 0.9, 1.4, 0.35)), (0.4, chime(84, 1.0, 1.4, 0.4))], 1.4)


def se_phone(rng):
    # A phone: two rings of a warbling tone pair.
    def ring(seconds):
        n = samples(seconds)
        t = np.arange(n) / SR
        warble = np.where(np.sin(2 * np.pi * 20 * t) >= 0, 1.0, 0.0)
        x = np.sin(phase_of(1000.0, n)) * warble + np.sin(phase_of(1250.0, n)) * (1 - warble)
        return synth.filter_fft(x, high=4000) * envelope(n, 0.01, 0.1, 0.9, 0.02)
    return sequence([(0, ring(0.5)), (0.75, ring(0.5))], 1.3)


def se_surprise(rng):
    # "!": a quick rising sweep into a bright stab.
    n = samples(0.12)
    rise = np.sin(phase_of(sweep(300, 1600, n), n)) * np.linspace(0.3, 1, n)
    stab = [(0.12, note(m, 0.35, synth.square_partials(5), 0.1)) for m in (79, 86)]
    return sequence([(0, 0.6 * rise)] + stab, 0.5)


def se_rain(rng):
    # Steady rain: soft pink hiss with drops; short fades so repeats butt together.
    n = samples(1.5)
    hiss = shaped_noise(rng, n, low=300, high=9000, tilt=-3.0) * 0.4
    drops = np.zeros(n)
    for _ in range(60):
        s = int(rng.integers(0, n - samples(0.02)))
        k = samples(0.012)
        f = float(rng.uniform(2000, 5000))
        drops[s:s + k] += np.sin(phase_of(f, k)) * perc(k, 0.0005, 0.003) * float(rng.uniform(0.1, 0.3))
    return fade_edges(hiss + drops, 0.04, 0.04)


def se_paper(rng):
    # Paper handled: a few crisp bursts of band-limited noise.
    bursts = []
    t = 0.0
    for _ in range(4):
        k = samples(float(rng.uniform(0.04, 0.09)))
        x = shaped_noise(rng, k, low=1500, high=9000) * envelope(k, 0.005, 0.02, 0.6, 0.02)
        bursts.append((t, x * float(rng.uniform(0.5, 1.0))))
        t += float(rng.uniform(0.06, 0.11))
    return sequence(bursts, 0.5)


# Name -> (recipe, peak level). Levels keep steady noises (rain) and quiet touches (tap)
# below the interface sounds the player is meant to notice.
EFFECTS = {
    "button": (button, 0.7), "tap": (tap, 0.55), "cancel": (cancel, 0.65), "ok": (ok, 0.7),
    "dialog": (dialog, 0.5), "dialog_ng": (dialog_ng, 0.45), "buy_item": (buy_item, 0.7),
    "cara_select": (cara_select, 0.65), "manekineko": (manekineko, 0.75), "talk": (talk, 0.6),
    "choice_dialog": (choice_dialog, 0.6), "heart_success": (heart_success, 0.75),
    "heart_damage": (heart_damage, 0.45), "lvup": (lvup, 0.8), "bite_money": (bite_money, 0.7),
    "training_tap": (training_tap, 0.6), "item_use": (item_use, 0.7), "item_fever": (item_fever, 0.8),
    "se_door": (se_door, 0.75), "se_steps": (se_steps, 0.6), "se_heart": (se_heart, 0.85),
    "se_bell": (se_bell, 0.7), "se_phone": (se_phone, 0.45), "se_surprise": (se_surprise, 0.7),
    "se_rain": (se_rain, 0.45), "se_paper": (se_paper, 0.6),
}


def render(name, rng):
    recipe, peak = EFFECTS[name]
    return synth.finish(fade_edges(recipe(rng), 0.001, 0.005), peak=peak)
