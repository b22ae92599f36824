# Generates the waiting animation (our own drawing): eight dots round a circle, the bright one
# moving on, 12 frames.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gif_writer import write_gif  # noqa: E402

W = H = 96
FRAMES = 8
palette = [(0, 0, 0)]  # 0: transparent
shades = []
for i in range(8):
    t = i / 7.0
    # from the primary colour to a pale one
    c = tuple(int(a + (b - a) * t) for a, b in zip((0x0E, 0x72, 0xED), (0xC8, 0xD9, 0xF0)))
    shades.append(len(palette))
    palette.append(c)
while len(palette) < 16:
    palette.append((0, 0, 0))

def frame(k):
    px = [0] * (W * H)
    r_ring, r_dot = 34, 9
    for d in range(8):
        ang = 2 * math.pi * d / 8 - math.pi / 2
        cx, cy = W / 2 + r_ring * math.cos(ang), H / 2 + r_ring * math.sin(ang)
        age = (k - d) % 8
        col = shades[age]
        rd = r_dot - age * 0.6
        for y in range(int(cy - rd - 1), int(cy + rd + 2)):
            for x in range(int(cx - rd - 1), int(cx + rd + 2)):
                if 0 <= x < W and 0 <= y < H and (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= rd * rd:
                    px[y * W + x] = col
    return px

print(write_gif('resources/images/REVIRADAVAZ/waiting_spinner.gif', W, H, palette, [frame(k) for k in range(FRAMES)]))
