# Generates the waiting animation (our own drawing): eight dots round a circle, the bright one
# moving on, 12 frames.
import math, struct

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

def lzw(data, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF); bits >>= 8; nbits -= 8
    table = {(i,): i for i in range(clear)}
    size, nxt = min_size + 1, end + 1
    emit(clear, size)
    w = ()
    for p in data:
        wp = w + (p,)
        if wp in table:
            w = wp; continue
        emit(table[w], size)
        if nxt < 4096:
            table[wp] = nxt; nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table = {(i,): i for i in range(clear)}
            size, nxt = min_size + 1, end + 1
        w = (p,)
    if w:
        emit(table[w], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)

g = bytearray(b'GIF89a')
g += struct.pack('<HHBBB', W, H, 0xF3, 0, 0)  # global table of 16 colours
for c in palette:
    g += bytes(c)
g += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'  # loop for ever
for k in range(FRAMES):
    g += b'\x21\xF9\x04' + struct.pack('<BHBB', 0x09, 10, 0, 0)  # restore to background, 100 ms, transparent 0
    g += b'\x2C' + struct.pack('<HHHHB', 0, 0, W, H, 0)
    g += bytes([4])
    data = lzw(frame(k), 4)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        g += bytes([len(chunk)]) + chunk
    g += b'\x00'
g += b'\x3B'
open('resources/images/REVIRADAVAZ/waiting_spinner.gif', 'wb').write(g)
print(len(g))
