# Draws the join page's Join and Delete key pictures (our own drawing): 64x64 PNG, a filled
# circle with an arrow for Join, a backspace outline for Delete; each in its enabled and its
# disabled look. Pure Python, 4x4 supersampling; run from this folder.
import math, struct, zlib, os

SIZE = 64
SS = 4
OUT = os.path.join(os.path.dirname(__file__), '..', 'images', 'REVIRADAVAZ')

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)

def render(cover):
    # cover(x, y) -> list of (alpha 0..1, (r, g, b)) layers, bottom first
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    fx, fy = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
                    r = g = b = a = 0.0
                    for alpha, (cr, cg, cb) in cover(fx, fy):
                        r = cr * alpha + r * (1 - alpha)
                        g = cg * alpha + g * (1 - alpha)
                        b = cb * alpha + b * (1 - alpha)
                        a = alpha + a * (1 - alpha)
                    acc[0] += r; acc[1] += g; acc[2] += b; acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                row += bytes([int(acc[0] / n / a + 0.5), int(acc[1] / n / a + 0.5), int(acc[2] / n / a + 0.5), int(a * 255 + 0.5)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b''.join(rows)

def png(path, raw):
    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)

PRIMARY = (0x0E, 0x72, 0xED)
WHITE = (0xFF, 0xFF, 0xFF)
STROKE = 3.0

def join_key(fill_alpha, mark_alpha):
    def cover(x, y):
        layers = []
        if math.hypot(x - 32, y - 32) <= 30:
            layers.append((fill_alpha, PRIMARY))
        # an arrow to the right: shaft and head
        d = min(seg_dist(x, y, 20, 32, 44, 32), seg_dist(x, y, 34, 22, 44, 32), seg_dist(x, y, 34, 42, 44, 32))
        if d <= STROKE:
            layers.append((mark_alpha, WHITE))
        return layers
    return cover

def delete_key(mark_alpha):
    # a backspace key: a pointed outline with a cross inside
    outline = [(22, 16), (52, 16), (52, 48), (22, 48), (10, 32), (22, 16)]
    def cover(x, y):
        d = min(seg_dist(x, y, *outline[i], *outline[i + 1]) for i in range(len(outline) - 1))
        d = min(d, seg_dist(x, y, 29, 25, 43, 39), seg_dist(x, y, 43, 25, 29, 39))
        return [(mark_alpha, WHITE)] if d <= STROKE / 2 + 0.5 else []
    return cover

png(os.path.join(OUT, 'joinmeetingKeyJoin_enable.png'), render(join_key(1.0, 1.0)))
png(os.path.join(OUT, 'joinmeetingKeyJoin_disable.png'), render(join_key(0.4, 0.4)))
png(os.path.join(OUT, 'joinmeetingKeyDelete_enable.png'), render(delete_key(1.0)))
png(os.path.join(OUT, 'joinmeetingKeyDelete_disable.png'), render(delete_key(0.4)))
