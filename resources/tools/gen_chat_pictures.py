#!/usr/bin/env python3
"""Writes the chat and view-option pictures (SVG text under the names the layouts use) into
resources/images/REVIRADAVAZ/chat/. Line icons on a 48 px grid, 3 px strokes, round joins; light
dialog colours from the design sheet."""

import os

OUT = os.path.join(os.path.dirname(__file__), "..", "images", "REVIRADAVAZ", "chat")
TEXT = "#17202B"
SECOND = "#5C6673"
SURFACE = "#F3F4F7"
LINE = "#E1E4EA"
PRIMARY = "#0E72ED"
WHITE = "#FFFFFF"

# The four views, drawn as the screen they give (48 px grid).
VIEWS = {
    "speaker_view": '<rect x="4" y="8" width="40" height="30" rx="3"/><rect x="30" y="26" width="11" height="9" rx="1.5"/>',
    "thumbnail_view": '<rect x="4" y="8" width="30" height="30" rx="3"/><rect x="37" y="8" width="7" height="8" rx="1.5"/>'
    '<rect x="37" y="19" width="7" height="8" rx="1.5"/><rect x="37" y="30" width="7" height="8" rx="1.5"/>',
    "gallery_view": '<rect x="4" y="8" width="18" height="13" rx="2"/><rect x="26" y="8" width="18" height="13" rx="2"/>'
    '<rect x="4" y="25" width="18" height="13" rx="2"/><rect x="26" y="25" width="18" height="13" rx="2"/>',
    "contentLayoutView": '<rect x="4" y="8" width="40" height="30" rx="3"/><path d="M12 30 L20 20 L27 27 L31 23 L37 30"/>',
}


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (width, height, width, height, body))


def icon(body, colour, x, y, scale=1.0):
    return ('<g transform="translate(%g %g) scale(%g)" fill="none" stroke="%s" stroke-width="3" '
            'stroke-linecap="round" stroke-linejoin="round">%s</g>' % (x, y, scale, colour, body))


def view_button(body, selected):
    # A 160x144 cell: the view's icon in the middle of a rounded card.
    fill, stroke, colour = (PRIMARY, PRIMARY, WHITE) if selected else (SURFACE, LINE, TEXT)
    return svg(160, 144, '<rect x="1" y="1" width="158" height="142" rx="16" fill="%s" stroke="%s" stroke-width="2"/>'
               % (fill, stroke) + icon(body, colour, 44, 36, 1.5))


def screen(width, height, content):
    # The schematic screen of the previews: a dark frame with what the main picture shows.
    return svg(width, height, '<rect x="1" y="1" width="%d" height="%d" rx="8" fill="#17304A" stroke="#2A4560" '
               'stroke-width="2"/>%s' % (width - 2, height - 2, content))


def person(cx, cy, r, colour="#FFFFFF"):
    return ('<circle cx="%g" cy="%g" r="%g" fill="%s"/><path d="M%g %g a%g %g 0 0 1 %g 0" fill="%s"/>'
            % (cx, cy - r * 0.4, r * 0.55, colour, cx - r, cy + r * 1.2, r, r, 2 * r, colour))


def content(x, y, w, h):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="4" fill="#FFFFFF"/>'
            '<path d="M%g %g h%g M%g %g h%g M%g %g h%g" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
            % (x, y, w, h, x + w * 0.15, y + h * 0.3, w * 0.7, x + w * 0.15, y + h * 0.5, w * 0.5,
               x + w * 0.15, y + h * 0.7, w * 0.6, PRIMARY))


def write(name, text):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, body in VIEWS.items():
        write(name + ".png", view_button(body, False))
    for name, body in VIEWS.items():
        selected = "contentLayoutViewSelected" if name == "contentLayoutView" else name + "_selected"
        write(selected + ".png", view_button(body, True))
    monitor = ('<rect x="4" y="6" width="40" height="28" rx="3"/><path d="M18 42 H30 M24 34 V42"/>'
               '<path d="M14 20 H30 L26 16 M34 20 L30 24"/>')
    write("change_content_view.png", view_button(monitor, False))
    # The small window in a corner of the speaker-view preview: normal and 2x.
    write("thumbnailVideo.png", screen(120, 80, person(60, 38, 16)))
    write("thumbnailShareContent.png", screen(120, 80, content(22, 14, 76, 52)))
    write("thumbnailVideo2x.png", screen(180, 120, person(90, 56, 24)))
    write("thumbnailShareContent2x.png", screen(180, 120, content(30, 20, 120, 80)))
    # The main picture of the previews and the mini tiles of the thumbnail strip.
    write("thumbnailMaxVideo.png", screen(90, 114, person(45, 54, 20)))
    write("thumbnailMaxShareContent.png", screen(114, 114, content(14, 22, 86, 70)))
    write("thumbnailMinVideo.png", screen(40, 26, person(20, 12, 6)))
    write("thumbnailMinShareContent.png", screen(40, 26, content(6, 4, 28, 18)))
    # Chat: the jump-to-latest arrow, the gear, the empty chat and the settings' switches.
    write("chat_jump.png", svg(32, 32, icon('<path d="M24 10 V36 M12 26 L24 38 L36 26"/>', WHITE, 0, 0, 0.667)))
    gear = ('<circle cx="24" cy="24" r="6"/><path d="M24 6 V11 M24 37 V42 M6 24 H11 M37 24 H42 M11.3 11.3 L14.8 14.8 '
            'M33.2 33.2 L36.7 36.7 M11.3 36.7 L14.8 33.2 M33.2 14.8 L36.7 11.3"/><circle cx="24" cy="24" r="13"/>')
    write("chat_gear.png", svg(48, 48, icon(gear, TEXT, 0, 0)))
    write("chat_gear_pressed.png", svg(48, 48, '<rect width="48" height="48" rx="8" fill="%s"/>' % SURFACE
                                       + icon(gear, TEXT, 0, 0)))
    bubble = '<path d="M8 10 H40 a4 4 0 0 1 4 4 V30 a4 4 0 0 1 -4 4 H20 L12 41 V34 H8 a4 4 0 0 1 -4 -4 V14 a4 4 0 0 1 4 -4 Z"/>'
    write("chat_empty.png", svg(144, 144, '<circle cx="72" cy="72" r="70" fill="%s"/>' % SURFACE
                                + icon(bubble, SECOND, 36, 36, 1.5)))
    write("chat_toggle_off.png", svg(64, 36, '<rect x="1" y="1" width="62" height="34" rx="17" fill="%s" stroke="%s" '
                                     'stroke-width="2"/><circle cx="18" cy="18" r="13" fill="#FFFFFF" stroke="%s" '
                                     'stroke-width="2"/>' % (LINE, LINE, LINE)))
    write("chat_toggle_on.png", svg(64, 36, '<rect x="1" y="1" width="62" height="34" rx="17" fill="%s"/>'
                                    '<circle cx="46" cy="18" r="13" fill="#FFFFFF"/>' % PRIMARY))
    # The view options: swap, page turns and a close cross.
    swap = '<path d="M10 16 H36 L30 10 M38 32 H12 L18 38"/>'
    write("options_swap.png", svg(64, 64, '<rect x="1" y="1" width="62" height="62" rx="12" fill="%s" stroke="%s" '
                                  'stroke-width="2"/>' % (SURFACE, LINE) + icon(swap, TEXT, 8, 8, 1.0)))
    for name, d in (("options_page_up", "M28 12 L16 24 L28 36"), ("options_page_down", "M20 12 L32 24 L20 36")):
        write(name + ".png", svg(64, 64, '<rect x="1" y="1" width="62" height="62" rx="12" fill="%s" stroke="%s" '
                                 'stroke-width="2"/>' % (SURFACE, LINE) + icon('<path d="%s"/>' % d, TEXT, 8, 8)))
        write(name + "_disabled.png", svg(64, 64, '<rect x="1" y="1" width="62" height="62" rx="12" fill="%s"/>'
                                          % SURFACE + icon('<path d="%s"/>' % d, "#A3AAB3", 8, 8)))
    write("options_close.png", svg(48, 48, icon('<path d="M14 14 L34 34 M34 14 L14 34"/>', TEXT, 0, 0)))


if __name__ == "__main__":
    main()
