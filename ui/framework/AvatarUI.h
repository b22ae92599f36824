#pragma once

// The control that shows a person ("AvatarUI" in layouts): the photo when one is known, else the
// person's initials on a coloured background, optionally cut to a circle and framed by an overlay
// picture. The photo is a picture of the shared file-picture cache; the control never owns it.
// A photo not cached yet is decoded off the UI thread and shown when it is ready.

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"

class IQMUIPicEx;

class CAvatarUI final : public DuiLib::CControlUI, public Bsx::CTimerProc {
public:
    static constexpr const wchar_t* kClassName = L"AvatarUI";
    static constexpr uint32_t kDeferredLoadMs = 500;
    static constexpr DWORD kDefaultInitialsColor = 0xFF2DBEFF;

    CAvatarUI();
    ~CAvatarUI() override;

    // Initials of a name: the first letters of its first two words, upper case; one letter only
    // when the first is not ASCII (a CJK name shows one character).
    [[nodiscard]] static Bsx::CStringT MakeInitials(const Bsx::CStringT& name);

    [[nodiscard]] const wchar_t* GetClass() const override { return kClassName; }
    [[nodiscard]] UINT GetControlFlags() const override { return DuiLib::UIFLAG_SETCURSOR; }
    bool Activate() override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(DuiLib::TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintBkImage(cairo_t* cr) override;

    void SetAvatarImage(bool reload, const Bsx::CStringT& path);
    void SetAvatarImageNow(const Bsx::CStringT& path, bool force);
    void SetUserName(const Bsx::CStringT& name);
    void UpdateAvatarBitmap();

    // Pages set the colour behind the initials (0: none), then rebuild the circle when masked.
    void SetInitialsColor(DWORD argb) { m_initialsColor = argb; }

    [[nodiscard]] const Bsx::CStringT& GetPicturePath() const { return m_picturePath; }
    [[nodiscard]] IQMUIPicEx* GetPicture() const { return m_picture; }
    [[nodiscard]] bool HasCircleBitmap() const { return m_circle != nullptr; }
    [[nodiscard]] bool IsRoundMask() const { return m_roundMask; }
    [[nodiscard]] bool IsDeferredLoadArmed() const { return m_timerId != 0; }
    // A photo is being decoded off the UI thread.
    [[nodiscard]] bool IsLoadingPicture() const { return m_loading; }
    [[nodiscard]] UINT GetButtonState() const { return m_buttonState; }
    [[nodiscard]] int GetInvalidateCount() const { return m_invalidates; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void SetAvatar(bool reload, const Bsx::CStringT& path);
    void TakePicture(bool reload);
    void PaintContent(cairo_t* cr, const RECT& pixels);
    void Repaint();

    Bsx::CStringT m_picturePath;
    IQMUIPicEx* m_picture = nullptr;
    cairo_surface_t* m_circle = nullptr;
    bool m_roundMask = false;
    Bsx::CStringT m_userName;
    Bsx::CStringT m_initials;
    std::wstring m_frameImage;
    int m_font = -1;
    int m_bubbleFont = -1;
    std::wstring m_bubbleBkImage;
    int m_bubbleMinWidth = 16;
    DWORD m_initialsColor = kDefaultInitialsColor;
    bool m_handCursor = false;
    UINT m_buttonState = 0;
    bool m_clickEnabled = false;
    bool m_loadWhenVisible = false;
    uintptr_t m_timerId = 0;
    bool m_reloadPending = false;
    bool m_loading = false;
    // Which request's picture is awaited: a later path makes an earlier answer stale.
    uint64_t m_loadTicket = 0;
    // Answers arriving after the control went away find this gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_invalidates = 0;
};

// Registers the control's maker with the main window (done with the framework's dialogs).
void RegisterAvatarControl();
