#!/usr/bin/env python3
"""Draws the in-meeting page's pictures as SVG, one file per name the page asks for.

The page names its pictures as the room's layouts always did ("muteMic.png" and so on); the files
under those names hold SVG drawings of ours (the picture loader reads a file by its content, not
its name), so they scale cleanly at any display scale. Run from the repository root:
    python3 resources/tools/gen_meeting_icons.py
"""
import os

OUT = os.path.join("resources", "images", "REVIRADAVAZ", "meeting")

SURFACE = "#17304A"
LINE = "#2A4560"
PRESSED = "#2A4560"
WHITE = "#FFFFFF"
DANGER = "#E0383E"
DANGER_PRESSED = "#B8262C"
PRIMARY = "#0E72ED"

# Line icons on a 48-unit grid (3-unit strokes, round joins).
ICONS = {
    "mic": '<rect x="17" y="6" width="14" height="24" rx="7"/><path d="M10 22a14 14 0 0 0 28 0M24 36v6M17 42h14"/>',
    "video": '<rect x="4" y="14" width="28" height="20" rx="4"/><path d="M32 21l12-7v20l-12-7z"/>',
    "cameraControl": '<circle cx="24" cy="24" r="7"/><path d="M24 3v8M20 7l4-4 4 4M24 45v-8M20 41l4 4 4-4'
                     'M3 24h8M7 20l-4 4 4 4M45 24h-8M41 20l4 4-4 4"/>',
    "record": '<circle cx="24" cy="24" r="16"/><circle cx="24" cy="24" r="7" fill="{c}"/>',
    "stopRecord": '<circle cx="24" cy="24" r="16"/><rect x="17" y="17" width="14" height="14" rx="2" fill="{c}"/>',
    "gallery": '<rect x="6" y="8" width="16" height="14" rx="2"/><rect x="26" y="8" width="16" height="14" rx="2"/>'
               '<rect x="6" y="26" width="16" height="14" rx="2"/><rect x="26" y="26" width="16" height="14" rx="2"/>',
    "speaker": '<rect x="4" y="8" width="40" height="32" rx="3"/><rect x="30" y="28" width="10" height="8" rx="1"/>'
               '<circle cx="20" cy="20" r="4"/><path d="M12 32a8 8 0 0 1 16 0"/>',
    "thumbnail": '<rect x="4" y="6" width="40" height="26" rx="3"/><rect x="4" y="36" width="11" height="7" rx="1"/>'
                 '<rect x="18.5" y="36" width="11" height="7" rx="1"/><rect x="33" y="36" width="11" height="7" rx="1"/>',
    "content": '<rect x="4" y="8" width="40" height="26" rx="3"/><path d="M16 42h16M24 34v8M24 28V15M18 20l6-6 6 6"/>',
    "changeContent": '<rect x="3" y="10" width="22" height="16" rx="2"/><rect x="23" y="22" width="22" height="16" rx="2"/>'
                     '<path d="M30 10h8v6M35 13l3 3 3-3"/>',
    "switchCamera": '<rect x="4" y="12" width="40" height="26" rx="4"/><path d="M17 14l3-5h8l3 5"/>'
                    '<path d="M16 25a8 8 0 0 1 14-5M32 25a8 8 0 0 1-14 5M30 16v4h-4M18 34v-4h4"/>',
    "participants": '<circle cx="18" cy="16" r="7"/><path d="M5 40a13 13 0 0 1 26 0"/>'
                    '<circle cx="33" cy="18" r="5"/><path d="M33 28a10 10 0 0 1 10 10"/>',
    "invite": '<circle cx="20" cy="16" r="7"/><path d="M7 40a13 13 0 0 1 26 0M38 14v12M32 20h12"/>',
    "chat": '<path d="M6 10h36v22H20l-9 8v-8H6z"/><path d="M14 18h20M14 24h12"/>',
    "share": '<rect x="4" y="8" width="40" height="26" rx="3"/><path d="M16 42h16M24 34v8M24 28V15M18 20l6-6 6 6"/>',
    "leave": '<path d="M20 8H10v32h10M28 16l8 8-8 8M36 24H18"/>',
    "volumeDown": '<path d="M6 18h8l10-8v28l-10-8H6z"/><path d="M32 24h12"/>',
    "volumeUp": '<path d="M6 18h8l10-8v28l-10-8H6z"/><path d="M32 24h12M38 18v12"/>',
    "arrowLeft": '<path d="M28 12L16 24l12 12"/>',
    "arrowRight": '<path d="M20 12l12 12-12 12"/>',
    "closedCaption": '<rect x="4" y="10" width="40" height="28" rx="4"/><path d="M21 19a6 6 0 1 0 0 10M35 19a6 6 0 1 0 0 10"/>',
    "info": '<circle cx="24" cy="24" r="18"/><path d="M24 22v12M24 15v1"/>',
    "settings": '<circle cx="24" cy="24" r="6"/><path d="M24 4v7M24 37v7M4 24h7M37 24h7M10 10l5 5M33 33l5 5M10 38l5-5M33 15l5-5"/>',
}


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{body}</svg>\n')


def icon(name, color, x, y, scale=1.0, slash=False):
    paths = ICONS[name].replace("{c}", color)
    mark = '<path d="M6 6l36 36"/>' if slash else ""
    return (f'<g transform="translate({x} {y}) scale({scale})" fill="none" stroke="{color}" stroke-width="3" '
            f'stroke-linecap="round" stroke-linejoin="round">{paths}{mark}</g>')


def tile(name, fill=SURFACE, color=WHITE, slash=False, icon_x=48, icon_y=40):
    body = (f'<rect x="1" y="1" width="142" height="126" rx="16" fill="{fill}" stroke="{LINE}" stroke-width="2"/>'
            + icon(name, color, icon_x, icon_y, slash=slash))
    return svg(144, 128, body)


def small(name, fill=SURFACE, color=WHITE):
    body = (f'<rect x="1" y="1" width="62" height="62" rx="12" fill="{fill}" stroke="{LINE}" stroke-width="2"/>'
            + icon(name, color, 16, 16, scale=0.6667))
    return svg(64, 64, body)


def bar(color):
    return svg(26, 26, f'<rect x="0" y="9" width="26" height="8" rx="4" fill="{color}"/>')


def wide_button(fill, stroke):
    return svg(184, 64, f'<rect x="1" y="1" width="182" height="62" rx="8" fill="{fill}" stroke="{stroke}" stroke-width="2"/>')


PICTURES = {
    "muteMic.png": tile("mic"),
    "muteMicSelected.png": tile("mic", color=DANGER, slash=True),
    "stopVideo.png": tile("video"),
    "stopVideoSelected.png": tile("video", color=DANGER, slash=True),
    "cameraControl.png": tile("cameraControl"),
    "cameraControlHighlighted.png": tile("cameraControl", fill=PRESSED),
    "startRecording.png": tile("record"),
    "startRecordingHighlighted.png": tile("record", fill=PRESSED),
    "stopRecording.png": tile("stopRecord", color=DANGER),
    "stopRecordingHighlighted.png": tile("stopRecord", fill=PRESSED, color=DANGER),
    "galleryView.png": tile("gallery"),
    "galleryViewSelected.png": tile("gallery", fill=PRESSED),
    "galleryViewDisabled.png": tile("gallery", color="#66FFFFFF"),
    "speakerView.png": tile("speaker"),
    "speakerViewSelected.png": tile("speaker", fill=PRESSED),
    "thumbnailView.png": tile("thumbnail"),
    "thumbnailViewSelected.png": tile("thumbnail", fill=PRESSED),
    "contentView.png": tile("content"),
    "contentViewSelected.png": tile("content", fill=PRESSED),
    "changeContent.png": tile("changeContent"),
    "changeContentSelected.png": tile("changeContent", fill=PRESSED),
    "switchCamera.png": tile("switchCamera"),
    "switchCameraSelected.png": tile("switchCamera", fill=PRESSED),
    "participants.png": tile("participants", icon_x=20),
    "participantsSelected.png": tile("participants", fill=PRESSED, icon_x=20),
    "invite.png": tile("invite"),
    "inviteSelected.png": tile("invite", fill=PRESSED),
    "chat.png": tile("chat"),
    "chatSelected.png": tile("chat", fill=PRESSED),
    "shareContent.png": tile("share"),
    "shareContentSelected.png": tile("share", fill=PRESSED),
    "leaveMeeting.png": tile("leave", fill=DANGER),
    "leaveMeetingSelected.png": tile("leave", fill=DANGER_PRESSED),
    "volumeDown.png": small("volumeDown"),
    "volumeDownPressed.png": small("volumeDown", fill=PRESSED),
    "volumeUp.png": small("volumeUp"),
    "volumeUpPressed.png": small("volumeUp", fill=PRESSED),
    "arrowLeft.png": small("arrowLeft"),
    "arrowLeftPressed.png": small("arrowLeft", fill=PRESSED),
    "arrowRight.png": small("arrowRight"),
    "arrowRightPressed.png": small("arrowRight", fill=PRESSED),
    "closedCaption.png": small("closedCaption", fill="#00000000"),
    "meetingInfo.png": small("info"),
    "meetingInfoPressed.png": small("info", fill=PRESSED),
    "settings.png": small("settings"),
    "settingsPressed.png": small("settings", fill=PRESSED),
    "slider_fg.png": bar(PRIMARY),
    "slider_bg.png": bar(LINE),
    "slider_thumb.png": svg(40, 40, f'<circle cx="20" cy="20" r="18" fill="{WHITE}" stroke="{LINE}" stroke-width="2"/>'),
    "badgeDot.png": svg(20, 20, f'<circle cx="10" cy="10" r="9" fill="{DANGER}" stroke="#0F2337" stroke-width="2"/>'),
    "badgeDotInner.png": svg(12, 12, f'<circle cx="6" cy="6" r="5" fill="{WHITE}"/>'),
    # The leave dialog's leave button: outlined in red for the host (who also has "end for all"),
    # filled red for everyone else.
    "leaveWithcircle.png": wide_button("#FFFFFF", DANGER),
    "leave_press.png": wide_button("#FDECEC", DANGER),
    "end.png": wide_button(DANGER, DANGER),
    "end_press.png": wide_button(DANGER_PRESSED, DANGER_PRESSED),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in PICTURES.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
