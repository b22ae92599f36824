#!/usr/bin/env python3
"""Writes the home pages' line icons (our own drawings) as SVG under the names the pages ask for.

The pages name their pictures with a .png suffix; the render engine reads a picture by its
content, so these files hold SVG text. Icons sit on a 48 px grid with a 3 px round stroke: the
not-selected look in the tab grey, the selected one in the tab blue on a soft blue tile.
Run from anywhere: python3 resources/tools/gen_home_icons.py
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "images", "REVIRADAVAZ")
GREY = "#8A96A3"
BLUE = "#2D8CFF"
WHITE = "#FFFFFF"
GREEN = "#23A55A"
RED = "#E0383E"

GLYPHS = {
    "camera": '<rect x="6" y="14" width="26" height="20" rx="4"/><path d="M32 21 l10 -6 v18 l-10 -6z"/>',
    "calendar": '<rect x="8" y="10" width="32" height="30" rx="4"/><path d="M8 19 h32 M16 6 v8 M32 6 v8"/>'
                '<path d="M15 26 h4 M22 26 h4 M29 26 h4 M15 33 h4 M22 33 h4"/>',
    "join": '<circle cx="24" cy="24" r="17"/><path d="M24 16 v16 M16 24 h16"/>',
    "present": '<rect x="6" y="8" width="36" height="24" rx="3"/><path d="M24 26 v-12 M18 19 l6 -6 6 6 M16 40 h16 M24 32 v8"/>',
    "phone": '<path d="M15 8 h6 l3 8 -4 3 c2 4 5 7 9 9 l3 -4 8 3 v6 c0 2 -2 4 -4 4 C22 37 11 26 11 12 c0 -2 2 -4 4 -4z"/>',
    "gear": '<circle cx="24" cy="24" r="6"/><path d="M24 6 v6 M24 36 v6 M6 24 h6 M36 24 h6 M11.3 11.3 l4.2 4.2 '
            'M32.5 32.5 l4.2 4.2 M11.3 36.7 l4.2 -4.2 M32.5 15.5 l4.2 -4.2"/><circle cx="24" cy="24" r="13"/>',
    "person": '<circle cx="24" cy="18" r="8"/><path d="M9 41 c1 -9 7 -13 15 -13 s14 4 15 13"/>',
    "nonet": '<path d="M6 18 c10 -9 26 -9 36 0 M12 25 c7 -6 17 -6 24 0 M18 32 c4 -3 8 -3 12 0"/>'
             '<circle cx="24" cy="38" r="1.5"/><path d="M8 8 l32 32"/>',
}


def svg(body, size=48):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 48 48">%s</svg>\n'
            % (size, size, body))


def line(glyph, colour):
    return ('<g fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">%s</g>'
            % (colour, GLYPHS[glyph]))


def tile(glyph):
    return '<rect x="0" y="0" width="48" height="48" rx="10" fill="%s" fill-opacity="0.18"/>' % BLUE + line(glyph, BLUE)


def disc(colour, glyph, rotate=0):
    inner = line(glyph, WHITE)
    if rotate:
        inner = '<g transform="rotate(%d 24 24)">%s</g>' % (rotate, inner)
    return '<circle cx="24" cy="24" r="24" fill="%s"/><g transform="translate(7 7) scale(0.7)">%s</g>' % (colour, inner)


def write(name, text):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    tabs = [("meetNow", "meetnowhighlighted", "camera"), ("meetingList", "meetingListHighlighted", "calendar"),
            ("joinMeeting", "joinMeetingHighlighted", "join"),
            ("menuLocalPresentation", "menuLocalPresentationHighlighted", "present"),
            ("dialOut", "dialOutHighlighted", "phone"), ("menu_settings", "menu_settingsHighlighted", "gear")]
    for normal, selected, glyph in tabs:
        write(normal + ".png", svg(line(glyph, GREY)))
        write(selected + ".png", svg(tile(glyph)))
    # Kinds of meeting in the list rows.
    write("meeting_type_vexa.png", svg(line("camera", BLUE)))
    write("meeting_type_audio_only.png", svg(line("phone", BLUE)))
    # The detail toggle: a small chevron, down to open, up to close.
    chevron = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="5" viewBox="0 0 10 5">' \
              '<path d="M1 %s L5 %s L9 %s" fill="none" stroke="#5AA0FF" stroke-width="1.5" ' \
              'stroke-linecap="round" stroke-linejoin="round"/></svg>\n'
    write("connection_showDetail.png", chevron % ("1", "4", "1"))
    write("connection_hideDetail.png", chevron % ("4", "1", "4"))
    write("connection_noNetwork.png", svg(line("nonet", WHITE)))
    write("default_avatar.png",
          svg('<circle cx="24" cy="24" r="24" fill="#2A4560"/><g transform="translate(6 6) scale(0.75)">%s</g>'
              % line("person", WHITE)))
    # Accept (green) in each of the forms the invitation manager picks, and decline (red).
    for name in ("invitation_accept", "invitation_leaveandaccept", "invitation_endandaccept",
                 "invitation_holdandaccept"):
        write(name + ".png", svg(disc(GREEN, "phone"), 112))
        write(name + "_small.png", svg(disc(GREEN, "phone"), 72))
    write("invitation_decline.png", svg(disc(RED, "phone", 135), 112))
    write("invitation_decline_small.png", svg(disc(RED, "phone", 135), 72))


if __name__ == "__main__":
    main()
