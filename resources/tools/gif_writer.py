# Writes a looping GIF of 16-colour frames (colour 0 transparent), as the tools' animations use.
import struct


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


def write_gif(path, width, height, palette, frames, delay_cs=10):
    g = bytearray(b'GIF89a')
    g += struct.pack('<HHBBB', width, height, 0xF3, 0, 0)  # global table of 16 colours
    for c in palette:
        g += bytes(c)
    g += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'  # loop for ever
    for px in frames:
        g += b'\x21\xF9\x04' + struct.pack('<BHBB', 0x09, delay_cs, 0, 0)  # restore to background, transparent 0
        g += b'\x2C' + struct.pack('<HHHHB', 0, 0, width, height, 0)
        g += bytes([4])
        data = lzw(px, 4)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            g += bytes([len(chunk)]) + chunk
        g += b'\x00'
    g += b'\x3B'
    open(path, 'wb').write(g)
    return len(g)
