#!/usr/bin/env python3
"""Writes vowel_prosody.csv: the durations and pitch of a Spanish vowel by
proposition type P (15001-15009), prosodic-word position W (10001-10003),
stress position S (10101-10103: the stressed vowel is the last, the
penultimate or the antepenultimate) and k (vowels from this one to the end
of the prosodic word, 5 for five or more).

The project's own values, derived from a few named parameters after public
descriptions of Spanish intonation: stressed vowels are longer than
unstressed ones and a proposition's last vowels are lengthened; pitch
declines over the proposition, rises on the accent and ends in the movement
of the proposition type (falling statement, rising question, level
suspensive, rising and falling continuatives). A handful of rows are given
values and stay exact; the enumerative rows equal the statement rows and the
pronominal-question rows equal the question rows. Run it by hand after
changing a parameter; the build reads the CSV (measured values can replace
it).  Usage: gen_vowel_prosody.py [out.csv]
"""
import sys

# Durations (ms) of the two halves of a vowel.
STRESSED = (70, 62)
UNSTRESSED = (44, 34)
PRETONIC_FACTOR = 0.9      # the vowel right before the stressed one
FINAL_LENGTHENING = 1.3    # the last vowel of a proposition's last word
FINAL_STRESSED = 1.15      # a stressed vowel of a proposition's last word

# Pitch (Hz-like units of the voice): the level of each position of the
# prosodic word in the proposition, the rise of the accent and the fall
# after it inside the word.
LEVEL = {10001: 112, 10002: 106, 10003: 98}
ACCENT_RISE = 14
POST_ACCENT_FALL = 8
DECLINATION_PER_VOWEL = 2  # pitch lost per vowel towards the word's end

# The final movement of each proposition type over its last vowels
# (change at the middle and end of the last vowel, smaller before it) and
# a shift of the whole proposition.
TYPES = {
    15003: dict(name="suspensive", shift=0, final=(0, 0)),
    15004: dict(name="statement", shift=0, final=(-8, -14)),
    15005: dict(name="juxtaposed", shift=2, final=(-4, -8)),
    15006: dict(name="parenthetic", shift=-10, final=(0, -2)),
    15007: dict(name="continuative rising", shift=0, final=(10, 22)),
    15008: dict(name="continuative falling", shift=0, final=(-6, -12)),
    15002: dict(name="question", shift=6, final=(14, 36)),
}
SAME_AS = {15001: 15004, 15009: 15002}

# Rows given as they are (P, W, S, k): first half, second half, pitch at
# start, middle and end.
GIVEN = {
    (15004, 10001, 10101, 1): (86, 77, 108, 113, 113),
    (15004, 10003, 10101, 1): (89, 91, 96, 89, 86),
    (15002, 10003, 10101, 1): (109, 109, 103, 118, 142),
    (15002, 10003, 10102, 1): (92, 75, 125, 141, 154),
    (15002, 10002, 10101, 4): (33, 16, 149, 143, 139),
}


def derived(p, w, s, k):
    stress = s - 10100          # 1, 2 or 3 vowels from the end
    stressed = k == stress
    d1, d2 = STRESSED if stressed else UNSTRESSED
    factor = 1.0
    if k == stress + 1:
        factor *= PRETONIC_FACTOR
    if w == 10003 and stressed:
        factor *= FINAL_STRESSED
    if w == 10003 and k == 1:
        factor *= FINAL_LENGTHENING
    d1, d2 = int(d1 * factor), int(d2 * factor)

    kind = TYPES[p]
    base = LEVEL[w] + kind["shift"] + DECLINATION_PER_VOWEL * (k - 1)
    if stressed:
        start, middle, end = base + ACCENT_RISE // 2, base + ACCENT_RISE, base + ACCENT_RISE - 2
    elif k < stress:
        start = base - POST_ACCENT_FALL // 2
        middle, end = start - 2, start - POST_ACCENT_FALL // 2
    else:
        start, middle, end = base, base + 1, base + 2
    if w == 10003 and k <= 2:
        m, e = kind["final"]
        scale = 1 if k == 1 else 0.4
        middle += int(m * scale)
        end += int(e * scale)
    return d1, d2, start, middle, end


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "vowel_prosody.csv"
    rows = ["P,W,S,k,first_half,second_half,pitch_start,pitch_middle,pitch_end,origin"]
    for p in range(15001, 15010):
        source = SAME_AS.get(p, p)
        for w in range(10001, 10004):
            for s in range(10101, 10104):
                for k in range(1, 6):
                    key = (source, w, s, k)
                    values = GIVEN.get(key) or derived(*key)
                    origin = "given" if key in GIVEN else "derived"
                    rows.append(",".join(str(v) for v in (p, w, s, k) + tuple(values)) + "," + origin)
    with open(out, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
