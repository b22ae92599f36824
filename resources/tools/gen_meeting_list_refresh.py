# Generates the meeting list's refresh mark (our own drawing): a circular arrow that reads as
# "refresh" while it rests on its first frame and turns, a twelfth of a turn a frame, while a
# refresh runs.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gif_writer import write_gif  # noqa: E402

W = H = 96
FRAMES = 12
palette = [(0, 0, 0), (0xFF, 0xFF, 0xFF), (0xB8, 0xC0, 0xCA)]  # 0: transparent, white, its edge
while len(palette) < 16:
    palette.append((0, 0, 0))

def inside(x, y, k):
    """1 inside the arrow, 2 on its soft edge, 0 outside, for frame k (turned by k / FRAMES)."""
    cx = cy = W / 2
    turn = 2 * math.pi * k / FRAMES
    dx, dy = x - cx, y - cy
    # Turn the point back, so the drawing below is the resting arrow.
    c, s = math.cos(-turn), math.sin(-turn)
    dx, dy = dx * c - dy * s, dx * s + dy * c
    r = math.hypot(dx, dy)
    ang = math.degrees(math.atan2(dy, dx)) % 360  # 0 at the right, clockwise (y goes down)
    radius, half = 30.0, 3.5
    best = 0
    # The ring, open between -60 and 0 degrees (its gap above the right).
    if 0 <= ang <= 300:
        d = abs(r - radius)
        best = 1 if d <= half else (2 if d <= half + 1 else 0)
    # The head at the ring's end (300 degrees), pointing along the ring.
    end = math.radians(300)
    tipx, tipy = radius * math.cos(end), radius * math.sin(end)
    tx, ty = -math.sin(end), math.cos(end)  # the ring's direction of travel at its end (clockwise)
    nx, ny = math.cos(end), math.sin(end)
    px, py = dx - tipx, dy - tipy
    across = px * nx + py * ny
    ahead = px * tx + py * ty
    # A triangle: its point 10 px ahead of the ring's end, its base 12 px either side.
    if -8 <= ahead <= 10:
        width = (10 - ahead) * 12 / 18
        if abs(across) <= width:
            best = 1
        elif abs(across) <= width + 1 and best == 0:
            best = 2
    return best

def frame(k):
    px = [0] * (W * H)
    for y in range(H):
        for x in range(W):
            px[y * W + x] = inside(x + 0.5, y + 0.5, k)
    return px

print(write_gif('resources/images/REVIRADAVAZ/meeting_list_refresh.gif', W, H, palette,
                [frame(k) for k in range(FRAMES)]))
