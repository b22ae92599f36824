# Writes the dial pad's key tones (our own): the standard two-frequency tone of each key, 120 ms,
# 8 kHz mono 16-bit, as sounds/600.wav to 609.wav (digits), 610.wav (#) and 611.wav (*).
import math, os, struct

OUT = os.path.join(os.path.dirname(__file__), "..", "sounds")
ROWS = {"1": 697, "2": 697, "3": 697, "4": 770, "5": 770, "6": 770, "7": 852, "8": 852, "9": 852,
        "*": 941, "0": 941, "#": 941}
COLS = {"1": 1209, "2": 1336, "3": 1477, "4": 1209, "5": 1336, "6": 1477, "7": 1209, "8": 1336,
        "9": 1477, "*": 1209, "0": 1336, "#": 1477}
RATE, MS = 8000, 120


def tone(key):
    n = RATE * MS // 1000
    frames = bytearray()
    for i in range(n):
        t = i / RATE
        fade = min(1.0, i / 80, (n - i) / 80)  # no click at either end
        v = 0.35 * fade * (math.sin(2 * math.pi * ROWS[key] * t) + math.sin(2 * math.pi * COLS[key] * t))
        frames += struct.pack("<h", int(v * 32767 / 2))
    head = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(frames))
    return head + bytes(frames)


os.makedirs(OUT, exist_ok=True)
for key, sound in [(str(d), 600 + d) for d in range(10)] + [("#", 610), ("*", 611)]:
    with open(os.path.join(OUT, f"{sound}.wav"), "wb") as f:
        f.write(tone(key))
