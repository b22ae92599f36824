#pragma once

// The settings home page outside a meeting, shown as its own page and as the main page's settings
// tab. The left column lists the sections (room information, microphone, speaker, camera, phone,
// CEC, about) with their current values, and a warning for a device that is missing or not
// working, above the settings-lock row; the right-hand container shows the chosen section's page,
// built the first time it is chosen and kept for the page's lifetime.

#include <array>

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/IPageScrollable.h"

class SettingsMainPage : public DuiLib::CContainerUI, public INotifcationHandler, public IPageScrollable {
public:
    static constexpr UINT kLayoutId = 128;
    static constexpr PageType kPageType = PageType::SettingsMainPage;
    static constexpr int kTouchId = 2;
    static constexpr DWORD kChosenRowColor = 0x26FFFFFF;

    // The sections, in the order of their rows; each row's controls, text and page are one line of
    // the rows' table in the source file.
    enum Section {
        SectionRoom = 0,
        SectionMicrophone = 1,
        SectionSpeaker = 2,
        SectionCamera = 3,
        SectionPhone = 4,
        SectionCec = 5,
        SectionAbout = 6,
        SectionCount = 7
    };

    SettingsMainPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsMainPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // A tap on a section's row: makes the section current (unless it is) and redraws the badge.
    void OnRowClick(int section);
    // The lock row's keys while a screen reader runs: space or return toggles the switch.
    bool OnLockRowKeyEvent(DuiLib::TEventUI* event);
    // Makes the section current and shows its page (built on first use).
    void ShowSection(int section);
    void UpdateRoomSection();
    void RefreshSectionValues();
    // fillAccessibleName: on show the block's accessible name follows its texts; a screen-count
    // report leaves it.
    void UpdateCecSection(bool fillAccessibleName = false);
    void UpdatePhoneSection();
    void UpdateMicWarningBadge();
    void UpdateLockCheck();
    void OnLockCheckBoxChanged();

    [[nodiscard]] int GetCurrentSection() const { return m_currentSection; }
    [[nodiscard]] DuiLib::CControlUI* GetSubPage(int section) const;
    [[nodiscard]] DuiLib::CControlUI* GetSectionRow(int section) const;

protected:
    DuiLib::CContainerUI* GetScrollContainer() override { return m_scroll; }
    int GetTouchId() override { return kTouchId; }

private:
    DuiLib::CControlUI* CreateSubPage(int section) const;
    void UpdateDeviceRow(int kind, DuiLib::CLabelUI* title, DuiLib::CLabelUI* value, DuiLib::CLabelUI* tip,
                         DuiLib::CControlUI* row);
    void UpdateLockRowVisibility();
    void FitBlocks();
    [[nodiscard]] int CurrentWidth() const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    std::array<DuiLib::CControlUI*, SectionCount> m_rows{};
    std::array<DuiLib::CControlUI*, SectionCount> m_subPages{};
    int m_currentSection = -1;

    DuiLib::CContainerUI* m_container = nullptr;
    DuiLib::CContainerUI* m_scroll = nullptr;
    DuiLib::CLabelUI* m_roomLabel = nullptr;
    DuiLib::CLabelUI* m_roomName = nullptr;
    DuiLib::CLabelUI* m_micLabel = nullptr;
    DuiLib::CLabelUI* m_micName = nullptr;
    DuiLib::CLabelUI* m_micTip = nullptr;
    DuiLib::CLabelUI* m_speakerLabel = nullptr;
    DuiLib::CLabelUI* m_speakerName = nullptr;
    DuiLib::CLabelUI* m_speakerTip = nullptr;
    DuiLib::CLabelUI* m_cameraLabel = nullptr;
    DuiLib::CLabelUI* m_cameraName = nullptr;
    DuiLib::CLabelUI* m_cameraTip = nullptr;
    DuiLib::CControlUI* m_cecSection = nullptr;
    DuiLib::CLabelUI* m_cecLabel = nullptr;
    DuiLib::CLabelUI* m_cecValue = nullptr;
    DuiLib::CControlUI* m_micBadge = nullptr;
    DuiLib::CCheckBoxUI* m_lockCheck = nullptr;
    DuiLib::CControlUI* m_lockRow = nullptr;
};

// Registers the settings home page (page type 12 and the main page's settings tab) and the
// problem report (27) and privacy policy (28) windows.
void RegisterSettingsHomePages();
