# Draws the pictures of the meet-now page (our own drawings): the directory rows' check box, empty
# and ticked, and the remove mark of a chosen invitee. Each is SVG; the renderer reads a picture by
# its content, so the files carry the names the rows ask for (some end in .png).
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "images", "REVIRADAVAZ", "meetnow")


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n'


PICTURES = {
    # 40 px grid, drawn at 20 px in the row: a rounded box with a clear line on the dark page.
    "meetNow_checkbox.png": svg(40, 40, '<rect x="3" y="3" width="34" height="34" rx="7" fill="none" '
                                        'stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="4"/>'),
    "meetNow_checkbox_selected.png": svg(40, 40, '<rect x="1" y="1" width="38" height="38" rx="8" fill="#0E72ED"/>'
                                                 '<path d="M10 21l7 7 13-15" fill="none" stroke="#FFFFFF" '
                                                 'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'),
    # 48 px line icon, 3 px stroke: a crossed circle.
    "meetNow_remove.svg": svg(48, 48, '<g fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="3" stroke-linecap="round">'
                                      '<circle cx="24" cy="24" r="18"/><path d="M17 17L31 31M31 17L17 31"/></g>'),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in PICTURES.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
