"""Small synthesiser: oscillators, envelopes, noise colouring and a few instruments.

Everything works on whole numpy arrays (mono, float, SR samples a second); nothing loops per
sample, so a track of music renders in about a second. Randomness comes only from the
numpy generators the callers pass in, so the same seed gives the same sound.
"""

import numpy as np

SR = 44100


def samples(seconds):
    return max(1, int(round(seconds * SR)))


def midi_hz(note):
    return 440.0 * 2.0 ** ((np.asarray(note, dtype=float) - 69.0) / 12.0)


def phase_of(freq, n):
    """Running phase (radians) of a constant or per-sample frequency, so sweeps stay smooth."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    return 2 * np.pi * np.cumsum(f) / SR - 2 * np.pi * f[0] / SR


def sweep(f0, f1, n, curve="exp"):
    if curve == "exp":
        return f0 * (f1 / f0) ** np.linspace(0, 1, n)
    return np.linspace(f0, f1, n)


def additive(freq, n, partials, phase_offset=0.0):
    """Sum of harmonics (ratio, gain, decay per second); partials above Nyquist are left out."""
    base = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    ph = phase_of(base, n) + phase_offset
    t = np.arange(n) / SR
    out = np.zeros(n)
    top = float(base.max())
    for ratio, gain, decay in partials:
        if ratio * top >= SR * 0.45:
            continue
        tone = np.sin(ph * ratio)
        if decay:
            tone *= np.exp(-decay * t)
        out += gain * tone
    return out


def saw_partials(count, brightness=1.0):
    return [(k, (1.0 / k) ** brightness, 0.0) for k in range(1, count + 1)]


def square_partials(count):
    return [(k, 1.0 / k, 0.0) for k in range(1, 2 * count, 2)]


def fm(freq, n, ratio, index, index_decay=0.0):
    """Two-operator FM: a tine or bell depending on the ratio, the index fading with time."""
    ph = phase_of(freq, n)
    t = np.arange(n) / SR
    depth = index * np.exp(-index_decay * t)
    return np.sin(ph + depth * np.sin(ph * ratio))


def envelope(n, attack=0.005, decay=0.1, sustain=0.7, release=0.05, hold=None):
    """ADSR over n samples: the release takes the last `release` seconds unless `hold` says
    how long the key is down."""
    t = np.arange(n) / SR
    total = n / SR
    hold = total - release if hold is None else min(hold, total)
    a = max(attack, 1e-4)
    env = np.where(t < a, t / a, sustain + (1 - sustain) * np.exp(-(t - a) / max(decay, 1e-4)))
    level_at_hold = np.interp(hold, t, env) if n > 1 else 1.0
    rel = np.clip(1 - (t - hold) / max(release, 1e-4), 0, 1)
    return np.where(t < hold, env, level_at_hold * rel)


def perc(n, attack=0.002, decay=0.2):
    """A struck envelope: a short rise, then an exponential fall (decay = time to 1/e)."""
    t = np.arange(n) / SR
    return np.minimum(t / max(attack, 1e-4), 1.0) * np.exp(-t / decay)


def fade_edges(x, fade_in=0.003, fade_out=0.01):
    """Clears the clicks a cut waveform makes at its ends."""
    x = x.copy()
    i, o = min(len(x), samples(fade_in)), min(len(x), samples(fade_out))
    if i > 1:
        x[:i] *= np.linspace(0, 1, i)
    if o > 1:
        x[-o:] *= np.linspace(1, 0, o)
    return x


def shaped_noise(rng, n, low=None, high=None, tilt=0.0):
    """White noise band-limited in the frequency domain; tilt < 0 darkens it (dB per octave)."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    f = np.fft.rfftfreq(n, 1 / SR)
    gain = np.ones_like(f)
    if low:
        gain *= 1 / np.sqrt(1 + (low / np.maximum(f, 1)) ** 4)
    if high:
        gain *= 1 / np.sqrt(1 + (f / high) ** 4)
    if tilt:
        gain *= (np.maximum(f, 20) / 1000.0) ** (tilt / 6.02)
    out = np.fft.irfft(spectrum * gain, n)
    return out / (np.abs(out).max() + 1e-9)


def filter_fft(x, low=None, high=None, circular=False):
    """Band-limits a whole signal. Circular filtering keeps a loop's two ends joined."""
    n = len(x)
    pad = 0 if circular else samples(0.05)
    spectrum = np.fft.rfft(np.concatenate([x, np.zeros(pad)]))
    f = np.fft.rfftfreq(n + pad, 1 / SR)
    gain = np.ones_like(f)
    if low:
        gain *= 1 / np.sqrt(1 + (low / np.maximum(f, 1)) ** 4)
    if high:
        gain *= 1 / np.sqrt(1 + (f / high) ** 4)
    return np.fft.irfft(spectrum * gain, n + pad)[:n]


def reverb(x, rng, seconds=1.2, mix=0.15, circular=False):
    """A room made of decaying noise, convolved through the FFT; circular for music loops so the
    tail of the last bar rings into the first."""
    n_ir = samples(seconds)
    t = np.arange(n_ir) / SR
    ir = rng.standard_normal(n_ir) * np.exp(-6.9 * t / seconds)
    ir = filter_fft(ir, high=5000)
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-9
    n = len(x)
    size = n if circular else n + n_ir
    wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:n]
    wet *= (np.sqrt(np.mean(x ** 2)) + 1e-9) / (np.sqrt(np.mean(wet ** 2)) + 1e-9)
    return (1 - mix) * x + mix * wet


def finish(x, peak=0.89):
    """Gentle saturation and one gain, so every sound ends at the same peak level."""
    x = np.asarray(x, dtype=float)
    m = np.abs(x).max()
    if m == 0:
        return x
    x = np.tanh(1.2 * x / m) / np.tanh(1.2)
    return x * peak


# ---- instruments: (midi note, seconds held, velocity 0..1) -> samples -------------------------

def piano(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(held + 0.6)
    partials = [(1, 1.0, 1.2), (2, 0.45, 2.0), (3, 0.22, 3.2), (4, 0.12, 4.5), (5, 0.06, 6.0), (6, 0.03, 8.0)]
    x = additive(f * np.ones(n), n, partials)
    x *= envelope(n, attack=0.004, decay=0.6, sustain=0.45, release=0.35, hold=held)
    return vel * fade_edges(x, 0.001, 0.02)


def epiano(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(held + 0.5)
    x = 0.8 * fm(f, n, 1.0, 1.6, index_decay=3.0) + 0.2 * fm(f, n, 14.0, 0.4, index_decay=12.0)
    x *= envelope(n, attack=0.003, decay=0.8, sustain=0.35, release=0.3, hold=held)
    return vel * fade_edges(x, 0.001, 0.02)


def bell(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(max(held, 0.4) + 1.0)
    # High bells get less modulation, or their upper sidebands would fold back below Nyquist.
    x = fm(f, n, 3.5, 2.2 * min(1.0, 700.0 / f), index_decay=2.5) * perc(n, 0.002, 0.55)
    x += 0.3 * np.sin(phase_of(f * 2, n)) * perc(n, 0.002, 0.25)
    return vel * fade_edges(x, 0.001, 0.05)


def pluck(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(min(held, 0.5) + 0.25)
    partials = [(1, 1.0, 6.0), (2, 0.5, 9.0), (3, 0.3, 13.0), (4, 0.15, 18.0), (5, 0.08, 24.0)]
    x = additive(f * np.ones(n), n, partials) * perc(n, 0.002, 0.35)
    return vel * fade_edges(x, 0.001, 0.02)


def square_lead(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(held + 0.08)
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * np.arange(n) / SR) * np.clip(np.arange(n) / SR / 0.3, 0, 1)
    x = additive(f * vib, n, square_partials(7))
    x *= envelope(n, attack=0.006, decay=0.12, sustain=0.6, release=0.07, hold=held)
    return 0.6 * vel * x


def accordion(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(held + 0.1)
    trem = 1 + 0.08 * np.sin(2 * np.pi * 6.0 * np.arange(n) / SR)
    x = additive(f * np.ones(n), n, saw_partials(8, 1.3)) + additive(f * 1.004 * np.ones(n), n, saw_partials(8, 1.3))
    x *= trem * envelope(n, attack=0.03, decay=0.2, sustain=0.8, release=0.08, hold=held)
    return 0.35 * vel * x


def strings(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(held + 0.5)
    vib = 1 + 0.003 * np.sin(2 * np.pi * 5.0 * np.arange(n) / SR)
    x = sum(additive(f * d * vib, n, saw_partials(6, 1.6)) for d in (0.997, 1.0, 1.003))
    x *= envelope(n, attack=0.35, decay=0.5, sustain=0.85, release=0.45, hold=held)
    return 0.22 * vel * x


def soft_lead(note, held, vel=0.8):
    """A flute-like voice: mostly fundamental, a breath of noise-free vibrato."""
    f = float(midi_hz(note))
    n = samples(held + 0.15)
    vib = 1 + 0.005 * np.sin(2 * np.pi * 5.0 * np.arange(n) / SR) * np.clip(np.arange(n) / SR / 0.25, 0, 1)
    x = additive(f * vib, n, [(1, 1.0, 0), (2, 0.25, 0), (3, 0.1, 0)])
    x *= envelope(n, attack=0.04, decay=0.2, sustain=0.8, release=0.12, hold=held)
    return 0.8 * vel * x


def bass(note, held, vel=0.8):
    f = float(midi_hz(note))
    n = samples(held + 0.08)
    x = additive(f * np.ones(n), n, [(1, 1.0, 0.0), (2, 0.35, 2.0), (3, 0.15, 4.0)])
    x *= envelope(n, attack=0.004, decay=0.25, sustain=0.7, release=0.06, hold=held)
    return vel * x


INSTRUMENTS = {
    "piano": piano, "epiano": epiano, "bell": bell, "pluck": pluck, "square": square_lead,
    "accordion": accordion, "strings": strings, "soft": soft_lead, "bass": bass,
}


# ---- drums: (rng, velocity) -> samples ---------------------------------------------------------

def kick(rng, vel=1.0):
    n = samples(0.3)
    x = np.sin(phase_of(sweep(130, 45, n), n)) * perc(n, 0.001, 0.09)
    return vel * x


def snare(rng, vel=1.0):
    n = samples(0.2)
    body = np.sin(phase_of(sweep(220, 160, n), n)) * perc(n, 0.001, 0.04)
    hiss = shaped_noise(rng, n, low=1500, high=9000) * perc(n, 0.001, 0.06)
    return vel * (0.5 * body + 0.6 * hiss)


def hat(rng, vel=1.0):
    n = samples(0.06)
    return vel * 0.35 * shaped_noise(rng, n, low=7000) * perc(n, 0.0005, 0.015)


def shaker(rng, vel=1.0):
    n = samples(0.09)
    return vel * 0.25 * shaped_noise(rng, n, low=4000, high=12000) * perc(n, 0.015, 0.03)


def brush(rng, vel=1.0):
    n = samples(0.25)
    return vel * 0.3 * shaped_noise(rng, n, low=2000, high=8000) * perc(n, 0.02, 0.08)


DRUMS = {"kick": kick, "snare": snare, "hat": hat, "shaker": shaker, "brush": brush}
