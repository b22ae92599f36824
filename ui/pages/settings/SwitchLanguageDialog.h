#pragma once

// The language menu of the room information page: the UI languages of menu 100 (each item's
// command id the language's LANGID, its text the language's own name), the one in use marked.
// Choosing another language stores it in the settings file and restarts the program: the room
// application restarts a hosted controller when its link takes the request, otherwise the
// program starts itself again as it ends; the new process loads the chosen language's table.

#include <vector>

#include "reslib/reslib.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/QMPicture.h"

class SwitchLanguageDialog final : public IDrawMenuSink {
public:
    static constexpr UINT kMenuId = 100;
    // A row a finger hits, with the text of the program's other rows.
    static constexpr int kItemHeight = 56;
    static constexpr int kFontSize = 24;
    static constexpr int kDividerIdOffset = 1000;
    static constexpr int kMaxTextChars = 49;
    static constexpr int kMarginLeft = 25;
    static constexpr UINT kExitDelayMs = 2000;

    SwitchLanguageDialog();
    ~SwitchLanguageDialog() override;
    SwitchLanguageDialog(const SwitchLanguageDialog&) = delete;
    SwitchLanguageDialog& operator=(const SwitchLanguageDialog&) = delete;

    // False, with nothing created, when the owner is no window.
    bool Init(HWND owner);
    // Fills the menu from menu 100 and shows it with its bottom edge on the anchor (screen, layout
    // units), the items centred on it; the choice arrives later through OnMenuAction.
    void Popup(POINT anchor);

    void OnMenuAction(int id) override;
    void OnMenuCustomDraw(cairo_t* dc, const RECT& rect) override;

    // Where the menu's top-left corner goes for a content width and a menu height.
    [[nodiscard]] static POINT PopupOrigin(POINT anchor, int contentWidth, int menuHeight);

    [[nodiscard]] CDrawMenuCustomize& Menu() { return m_menu; }
    [[nodiscard]] const std::vector<ResMenuItem>& GetLanguages() const { return m_languages; }
    [[nodiscard]] POINT GetLastOrigin() const { return m_lastOrigin; }

private:
    HWND m_owner = nullptr;
    CDrawMenuCustomize m_menu;
    QMBitmapSlot m_background;
    std::vector<ResMenuItem> m_languages;
    bool m_loaded = false;
    bool m_created = false;
    POINT m_lastOrigin{0, 0};
};
