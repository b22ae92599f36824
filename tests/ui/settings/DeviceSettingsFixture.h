#pragma once

// The whole program on the simulated room with the device-settings scenario (the tests' baseline
// with the room's devices, screens and echo test added), signed in, and a settings host as the
// settings home page will be: a left column and a right area that holds one sub page, whose
// width is set before each show.

#include <string>

#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "support/app/RoomAppFixture.h"

class DeviceSettingsTest : public RoomAppTest {
protected:
    // The room's lock passcode in the scenario (a test value).
    static constexpr const wchar_t* kPasscode = L"246810";

    DeviceSettingsTest();
    void SetUp() override;

    // Adds the sub page to the host (owned by it from then on), sets its width and shows it over
    // the current page.
    template <typename Page>
    Page* Host(Page* page)
    {
        AddToHost(page);
        page->SetHostWidth(HostWidth());
        ShowHosted(page);
        return page;
    }
    void AddToHost(DuiLib::CControlUI* page);
    void ShowHosted(DuiLib::CControlUI* page);
    [[nodiscard]] int HostWidth() const;
    [[nodiscard]] DuiLib::CPaintManagerUI* PaintManager() const;
    [[nodiscard]] DuiLib::IDialogBuilderCallback* Callback() const;

    void Post(QBTNotificationId id, int a = 0, int b = 0);
    void SetLocked(bool locked);
    void RemoveLock();
    // Types into the open unlock dialog and presses OK (or Cancel).
    void EnterPasscode(const std::wstring& passcode);
    void CancelPasscode();
    // The picture of the screen, saved where the other picture tests save theirs.
    std::string Picture(const std::string& name) { return SavePicture("settings_devices_" + name); }
    // Taps a control found below the page (rows are not all named uniquely).
    bool TapIn(DuiLib::CControlUI* control) { return TapControl(control); }
    // A finger held still on the control's centre for ms on the test clock, then lifted, through
    // the window's touch input; false when the control is not laid out.
    bool HoldOn(DuiLib::CControlUI* control, uint64_t ms);

    // The extra scenario text merged into the baseline (set by a suite before SetUp).
    std::string extraScenario;

private:
    DuiLib::CHorizontalLayoutUI* m_host = nullptr;
    DuiLib::CContainerUI* m_right = nullptr;
};
