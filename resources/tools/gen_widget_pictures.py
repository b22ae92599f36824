# Generates the menu and avatar pictures (our own drawings): the tooltip background with its
# arrow, the menu's card, hover and separator pieces, a tick and a submenu arrow, and the default
# avatar. Pure Python (zlib PNG writer, 4x4 supersampling for smooth edges).
import math, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "images")
SS = 4


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def render(w, h, coverage_fns):
    """coverage_fns: list of (fn(x, y) -> bool, (r, g, b, a)) painted in order (over)."""
    px = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for fn, (cr, cg, cb, ca) in coverage_fns:
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if fn(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                al = ca / 255.0 * hits / (SS * SS)
                # straight-alpha "over"
                na = al + a * (1 - al)
                if na > 0:
                    r = (cr * al + r * a * (1 - al)) / na
                    g = (cg * al + g * a * (1 - al)) / na
                    b = (cb * al + b * a * (1 - al)) / na
                a = na
            i = (y * w + x) * 4
            px[i:i + 4] = [int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)]
    return px


def rounded(x0, y0, x1, y1, rad):
    def fn(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + rad), x1 - rad)
        cy = min(max(y, y0 + rad), y1 - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    return fn


def triangle(ax, ay, bx, by, cx, cy):
    def fn(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return fn


def union(*fns):
    return lambda x, y: any(f(x, y) for f in fns)


def shadow_layers(shape_for_inset, steps=6):
    layers = []
    for k in range(steps, 0, -1):
        layers.append((shape_for_inset(k), (0x0F, 0x23, 0x37, 6)))
    return layers


def tooltip_bottom():
    # 330 x 338: a white card with a soft shadow; the arrow in the band 135..195 points down.
    w, h = 330, 338
    body = (12, 4, 318, 305)
    def card(grow):
        return union(rounded(body[0] - grow, body[1] - grow + 2, body[2] + grow, body[3] + grow + 2, 12 + grow),
                     triangle(145 - grow, 300, 185 + grow, 300, 165, 325 + grow + 2))
    layers = shadow_layers(card)
    layers.append((union(rounded(*body, 12), triangle(145, 300, 185, 300, 165, 325)), (0xFF, 0xFF, 0xFF, 255)))
    png(os.path.join(IMAGES, "REVIRADAVAZ", "ToolTipBottom.png"), w, h, render(w, h, layers))


def menu_pictures():
    q = os.path.join(IMAGES, "QMIMGRES")
    # Separator: one line of the light surface's line colour.
    png(os.path.join(q, "Menu_seperatorbk_default.png"), 8, 1, [0xE1, 0xE4, 0xEA, 255] * 8)
    # Card of a menu: white, radius 12, 1 px line; drawn as a nine-grid with 16 px corners.
    w = h = 48
    png(os.path.join(q, "menu_bk.png"), w, h,
        render(w, h, [(rounded(0, 0, 48, 48, 12), (0xE1, 0xE4, 0xEA, 255)),
                      (rounded(1, 1, 47, 47, 11), (0xFF, 0xFF, 0xFF, 255))]))
    # Hover and normal item backgrounds.
    png(os.path.join(q, "menu_item_hover.png"), 8, 8, [0xF3, 0xF4, 0xF7, 255] * 64)
    png(os.path.join(q, "menu_item_normal.png"), 8, 8, [0xFF, 0xFF, 0xFF, 0] * 64)
    # Tick: two sub-images of 24 x 24 (normal: text colour; hot or checked: primary colour).
    def tick(x, y, ox):
        # two strokes of a check mark, 3 px wide
        def seg(px, py, ax, ay, bx, by, r=1.6):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
            return (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= r * r
        lx = x - ox
        return 0 <= lx < 24 and (seg(lx, y, 5, 12.5, 10, 17.5) or seg(lx, y, 10, 17.5, 19, 7))
    png(os.path.join(q, "menu_tick.png"), 48, 24,
        render(48, 24, [(lambda x, y: tick(x, y, 0), (0x17, 0x20, 0x2B, 255)),
                        (lambda x, y: tick(x, y, 24), (0x0E, 0x72, 0xED, 255))]))
    # Submenu arrow: one 16 x 16 chevron.
    def chevron(x, y):
        def seg(ax, ay, bx, by, r=1.4):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= r * r
        return seg(6, 3.5, 11, 8) or seg(11, 8, 6, 12.5)
    png(os.path.join(q, "menu_arrow_right.png"), 16, 16, render(16, 16, [(chevron, (0x5C, 0x66, 0x73, 255))]))


def default_avatar():
    # 128 x 128: a head and shoulders in white on the initials' blue, in a circle.
    w = h = 128
    circle = lambda x, y: (x - 64) ** 2 + (y - 64) ** 2 <= 63.5 ** 2
    head = lambda x, y: (x - 64) ** 2 + (y - 50) ** 2 <= 22 ** 2
    shoulders = lambda x, y: circle(x, y) and ((x - 64) / 40.0) ** 2 + ((y - 118) / 38.0) ** 2 <= 1
    png(os.path.join(IMAGES, "QMIMGRES", "avatar_default.png"), w, h,
        render(w, h, [(circle, (0x2D, 0xBE, 0xFF, 255)), (head, (0xFF, 0xFF, 0xFF, 255)),
                      (shoulders, (0xFF, 0xFF, 0xFF, 255))]))


if __name__ == "__main__":
    tooltip_bottom()
    menu_pictures()
    default_avatar()
