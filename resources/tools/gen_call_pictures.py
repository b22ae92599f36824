# Draws the pictures of the calling pages (our own drawings): the flags of the countries the
# simulated room calls, a globe for any other country, and the line icons of the dial pad and the
# SIP call page. Each is SVG; the renderer reads a picture by its content, so the files carry the
# names the pages ask for (some end in .png).
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "images", "REVIRADAVAZ", "calls")
WHITE = "#FFFFFF"


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n'


def flag(body):
    # 60 x 40 with a thin frame, so a white field still reads on a white list.
    return svg(60, 40, body + '<rect x="0.5" y="0.5" width="59" height="39" fill="none" stroke="#E1E4EA"/>')


def icon(body, color=WHITE):
    # 48 px grid, 3 px stroke, round joins.
    return svg(48, 48, f'<g fill="none" stroke="{color}" stroke-width="3" stroke-linecap="round" '
                       f'stroke-linejoin="round">{body}</g>')


US_STRIPES = "".join(f'<rect y="{i * 40 / 13:.3f}" width="60" height="{40 / 13:.3f}" fill="#B22234"/>'
                     for i in range(0, 13, 2))
US_STARS = "".join(f'<circle cx="{3 + 4.2 * c + (2.1 if r % 2 else 0):.2f}" cy="{2.4 + 2.7 * r:.2f}" r="0.8" fill="#FFF"/>'
                   for r in range(8) for c in range(5 if r % 2 else 6))

PHONE = ("M14 8h6l3 9-4 3c2 5 6 9 11 11l3-4 9 3v6c0 2-2 4-4 4C22 40 8 26 8 12c0-2 2-4 4-4z")

PICTURES = {
    "gb.png": flag('<rect width="60" height="40" fill="#012169"/>'
                   '<path d="M0 0L60 40M60 0L0 40" stroke="#FFF" stroke-width="8"/>'
                   '<path d="M0 0L60 40M60 0L0 40" stroke="#C8102E" stroke-width="3"/>'
                   '<path d="M30 0V40M0 20H60" stroke="#FFF" stroke-width="12"/>'
                   '<path d="M30 0V40M0 20H60" stroke="#C8102E" stroke-width="7"/>'),
    "de.png": flag('<rect width="60" height="13.34" fill="#000"/><rect y="13.33" width="60" height="13.34" fill="#DD0000"/>'
                   '<rect y="26.66" width="60" height="13.34" fill="#FFCE00"/>'),
    "fr.png": flag('<rect width="20" height="40" fill="#0055A4"/><rect x="20" width="20" height="40" fill="#FFF"/>'
                   '<rect x="40" width="20" height="40" fill="#EF4135"/>'),
    "us.png": flag('<rect width="60" height="40" fill="#FFF"/>' + US_STRIPES +
                   '<rect width="26" height="21.54" fill="#3C3B6E"/>' + US_STARS),
    "globe.png": flag('<rect width="60" height="40" fill="#F3F4F7"/>'
                      '<g fill="none" stroke="#5C6673" stroke-width="2"><circle cx="30" cy="20" r="15"/>'
                      '<ellipse cx="30" cy="20" rx="6" ry="15"/><path d="M15 20H45M18 12H42M18 28H42"/></g>'),
    "phone_call.svg": icon(f'<path d="{PHONE}"/>'),
    "phone_hangup.svg": icon('<path d="M6 28c10-9 26-9 36 0l-3 6-8-2v-5c-5-2-9-2-14 0v5l-8 2z"/>'),
    "phone_backspace.svg": icon('<path d="M16 10H42V38H16L4 24Z"/><path d="M22 18L34 30M34 18L22 30"/>'),
    "phone_recall.svg": icon('<circle cx="26" cy="24" r="16"/><path d="M26 14V24L32 28"/><path d="M4 20l6 6 6-6"/>'),
    "volume_down.svg": icon('<path d="M8 18H16L26 10V38L16 30H8Z"/><path d="M32 24H42"/>'),
    "volume_up.svg": icon('<path d="M8 18H16L26 10V38L16 30H8Z"/><path d="M32 24H42M37 19V29"/>'),
    "sipincall_mute.png": svg(102, 102, '<circle cx="51" cy="51" r="49" fill="#17304A"/>'
                              '<g fill="none" stroke="#FFF" stroke-width="4" stroke-linecap="round">'
                              '<rect x="41" y="26" width="20" height="34" rx="10"/><path d="M33 50c0 10 8 18 18 18s18-8 18-18M51 68v10"/></g>'),
    "sipincall_mute_hlight.png": svg(102, 102, '<circle cx="51" cy="51" r="49" fill="#FFFFFF"/>'
                                     '<g fill="none" stroke="#E0383E" stroke-width="4" stroke-linecap="round">'
                                     '<rect x="41" y="26" width="20" height="34" rx="10"/><path d="M33 50c0 10 8 18 18 18s18-8 18-18M51 68v10M28 28l46 46"/></g>'),
    "InCall_keypad.png": svg(102, 102, '<circle cx="51" cy="51" r="49" fill="#17304A"/>' + "".join(
        f'<circle cx="{33 + 18 * c}" cy="{30 + 14 * r}" r="4" fill="#FFF"/>' for r in range(4) for c in range(3) if r < 3 or c == 1)),
    "slider_fg.png": svg(26, 26, '<rect y="9" width="26" height="8" rx="4" fill="#0E72ED"/>'),
    "slider_bg.png": svg(80, 26, '<rect y="9" width="80" height="8" rx="4" fill="#2A4560"/>'),
    "Phone_thumb_enable.png": svg(26, 26, '<circle cx="13" cy="13" r="12" fill="#FFFFFF"/>'),
    "slider_thumb.png": svg(26, 26, '<circle cx="13" cy="13" r="12" fill="#5C6673"/>'),
    "MeetNow_Status_Offline.png": svg(8, 8, '<circle cx="4" cy="4" r="4" fill="#808080"/>'),
    "MeetNow_Status_InMeeting.png": svg(8, 8, '<circle cx="4" cy="4" r="4" fill="#FF1E5A"/>'),
    "MeetNow_Status_Available.png": svg(8, 8, '<circle cx="4" cy="4" r="4" fill="#4BC800"/>'),
}

# The call-out page: its volume buttons (the picture fills the 64 px button) and the button that
# turns the call into a meeting, in the shape of the mute and key pad buttons.
def volume_button(extra):
    return svg(64, 64, '<g transform="translate(8 8)" fill="none" stroke="#FFF" stroke-width="3" '
                       'stroke-linecap="round" stroke-linejoin="round"><path d="M8 18H16L26 10V38L16 30H8Z"/>'
                       f'{extra}</g>')


PICTURES.update({
    "inMeetingDecreaseVolume.png": volume_button('<path d="M32 24H42"/>'),
    "inMeetingIncreaseVolume.png": volume_button('<path d="M32 24H42M37 19V29"/>'),
    "InCall_startmeeting.png": svg(102, 102, '<circle cx="51" cy="51" r="49" fill="#0E72ED"/>'
                                   '<g fill="none" stroke="#FFF" stroke-width="4" stroke-linejoin="round">'
                                   '<rect x="26" y="36" width="34" height="30" rx="5"/><path d="M60 46l16-9v28l-16-9z"/></g>'),
})

os.makedirs(OUT, exist_ok=True)
for name, text in PICTURES.items():
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)
