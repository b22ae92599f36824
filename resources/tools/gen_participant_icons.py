#!/usr/bin/env python3
"""Draws the participant list's and the feedback dialog's pictures as SVG, one file per name the
rows, menus and dialogs ask for ("participantStatusMuted.png" and so on hold SVG drawings of ours;
the picture loader reads a file by its content). Run from the repository root:
    python3 resources/tools/gen_participant_icons.py
"""
import os

OUT = os.path.join("resources", "images", "REVIRADAVAZ", "participants")

TEXT = "#17202B"
SECONDARY = "#5C6673"
DANGER = "#E0383E"
PRIMARY = "#0E72ED"
SURFACE = "#F3F4F7"
LINE = "#E1E4EA"
WARNING = "#F2A100"

MIC = '<rect x="17" y="6" width="14" height="24" rx="7"/><path d="M10 22a14 14 0 0 0 28 0M24 36v6M17 42h14"/>'
VIDEO = '<rect x="4" y="14" width="28" height="20" rx="4"/><path d="M32 21l12-7v20l-12-7z"/>'
PHONE = '<path d="M14 6l6 8-4 5a24 24 0 0 0 13 13l5-4 8 6-3 7C22 41 7 26 7 9z"/>'
SLASH = '<path d="M6 6l36 36" stroke="{d}"/>'


def line_icon(body, colour, size=32, extra=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 48 48">'
            '<g fill="none" stroke="{c}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">{b}{e}</g>'
            '</svg>').format(s=size, c=colour, b=body, e=extra.format(d=DANGER))


def badge(body, size=40):
    # A round picture in place of a person's initials (room systems, phones).
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 48 48">'
            '<circle cx="24" cy="24" r="24" fill="#5C6673"/>'
            '<g transform="translate(10 10) scale(0.58)" fill="none" stroke="#FFFFFF" stroke-width="4" '
            'stroke-linecap="round" stroke-linejoin="round">{b}</g></svg>').format(s=size, b=body)


def bubble_left():
    # 338x331: a white card with a left-pointing arrow in rows 148..170.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="338" height="331" viewBox="0 0 338 331">'
            '<path d="M36 8h286a12 12 0 0 1 12 12v291a12 12 0 0 1-12 12H36a12 12 0 0 1-12-12V170l-20-11 20-11V20'
            'a12 12 0 0 1 12-12z" fill="#FFFFFF" stroke="#E1E4EA" stroke-width="2"/></svg>')


def bubble_bottom():
    # 338x330 (and taller cuts): a white card whose arrow points down in columns 135..195.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="338" height="338" viewBox="0 0 338 338">'
            '<path d="M20 4h298a12 12 0 0 1 12 12v278a12 12 0 0 1-12 12H190l-25 24-25-24H20a12 12 0 0 1-12-12V16'
            'a12 12 0 0 1 12-12z" fill="#FFFFFF" stroke="#E1E4EA" stroke-width="2"/></svg>')


def thumb(up, colour):
    path = ('<path d="M14 22h-6v20h6zM14 22l8-16c4 0 6 3 5 7l-2 7h13a4 4 0 0 1 4 5l-4 14a4 4 0 0 1-4 3H14"/>')
    flip = '' if up else ' transform="rotate(180 24 24)"'
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">'
            '<circle cx="60" cy="60" r="58" fill="#F3F4F7" stroke="#E1E4EA" stroke-width="2"/>'
            '<g transform="translate(24 24) scale(1.5)"><g{f} fill="none" stroke="{c}" stroke-width="3" '
            'stroke-linecap="round" stroke-linejoin="round">{p}</g></g></svg>').format(f=flip, c=colour, p=path)


PICTURES = {
    "h323_inmeeting_thumbnail.png": badge('<rect x="4" y="8" width="40" height="26" rx="3"/><path d="M16 42h16M24 34v8"/>'),
    "phone_inmeeting_thumbnail.png": badge(PHONE),
    "participantStatusVideoUnmuted.png": line_icon(VIDEO, SECONDARY),
    "participantStatusVideoMuted.png": line_icon(VIDEO, DANGER, extra=SLASH),
    "participantStatusUnmuted.png": line_icon(MIC, SECONDARY),
    "participantStatusMuted.png": line_icon(MIC, DANGER, extra=SLASH),
    "participantStatusTelUnmuted.png": line_icon(PHONE, SECONDARY),
    "participantStatusTelMuted.png": line_icon(PHONE, DANGER, extra=SLASH),
    "ParticipantStatusPin.png": line_icon('<path d="M18 6h12l-2 12 8 8H12l8-8zM24 26v16"/>', PRIMARY),
    "PlistCCTray.png": line_icon('<rect x="4" y="10" width="40" height="28" rx="4"/>'
                                 '<path d="M21 19a6 6 0 1 0 0 10M35 19a6 6 0 1 0 0 10"/>', SECONDARY),
    "RaiseHand.png": line_icon('<path d="M16 26V10a3 3 0 0 1 6 0v12V7a3 3 0 0 1 6 0v15V10a3 3 0 0 1 6 0v18'
                               'c0 8-5 14-12 14-5 0-8-3-11-7l-5-8a3 3 0 0 1 5-3l5 5"/>', WARNING),
    "ToolTipLeft.png": bubble_left(),
    "FeedbackThumbUp.png": thumb(True, "#23A55A"),
    "SerialSwitchOff.png": '<svg xmlns="http://www.w3.org/2000/svg" width="72" height="40" viewBox="0 0 72 40">'
                           '<rect x="2" y="4" width="68" height="32" rx="16" fill="#E1E4EA"/>'
                           '<circle cx="20" cy="20" r="13" fill="#FFFFFF"/></svg>',
    "SerialSwitchOn.png": '<svg xmlns="http://www.w3.org/2000/svg" width="72" height="40" viewBox="0 0 72 40">'
                          '<rect x="2" y="4" width="68" height="32" rx="16" fill="#0E72ED"/>'
                          '<circle cx="52" cy="20" r="13" fill="#FFFFFF"/></svg>',
    "SerialPortSelected.png": line_icon('<path d="M10 25l9 9 19-20"/>', PRIMARY),
    "SwitchCamera_Selected.png": line_icon('<path d="M10 25l9 9 19-20"/>', PRIMARY, size=24),
    "FeedbackCheckOff.png": '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                            '<rect x="2" y="2" width="28" height="28" rx="6" fill="#FFFFFF" stroke="#A3AAB3" stroke-width="2"/></svg>',
    "FeedbackCheckOn.png": '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                           '<rect x="2" y="2" width="28" height="28" rx="6" fill="#0E72ED"/>'
                           '<path d="M9 16l5 5 9-10" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" '
                           'stroke-linejoin="round"/></svg>',
    "FeedbackThumbDown.png": thumb(False, DANGER),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, svg in PICTURES.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
