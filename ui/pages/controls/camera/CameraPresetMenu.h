#pragma once

// The small menu a held preset button of the camera control opens: store the camera's position in
// that preset, or rename it. It stands centred above the button, its arrow pointing down at it,
// never narrower than 140, and hands the chosen item back to its camera control.

#include "ui/framework/DrawMenu.h"
#include "ui/framework/QMPicture.h"

#include <memory>

class CameraControl;

class CameraPresetMenu final : public IDrawMenuSink {
public:
    static constexpr int kStoreItem = 1;
    static constexpr int kDividerItem = 1000;
    static constexpr int kRenameItem = 2;
    static constexpr int kItemHeight = 40;
    static constexpr int kMinWidth = 140;

    CameraPresetMenu();
    ~CameraPresetMenu() override;
    CameraPresetMenu(const CameraPresetMenu&) = delete;
    CameraPresetMenu& operator=(const CameraPresetMenu&) = delete;

    void SetOwnerWindow(HWND owner) { m_owner = owner; }
    void SetOwnerDialog(CameraControl* dialog) { m_ownerDialog = dialog; }
    // False, creating nothing, when the owner is not a window.
    bool InitMenu(HWND owner);
    // The anchor in logical screen coordinates: the menu's arrow points at it from 10 above.
    void Popup(POINT anchor);
    [[nodiscard]] bool IsShown() { return m_menu->IsMenuVisible(); }
    void Close() { m_menu->CloseMenu(); }
    [[nodiscard]] CDrawMenu& Menu() { return *m_menu; }

    void OnMenuAction(int id) override;
    void OnMenuCustomDraw(cairo_t* dc, const RECT& rect) override;

private:
    HWND m_owner{nullptr};
    CameraControl* m_ownerDialog{nullptr};
    std::unique_ptr<CDrawMenu> m_menu;
    RECT m_menuRect{};
    POINT m_topLeft{0, 0};
    QMBitmapSlot m_picture;
};
