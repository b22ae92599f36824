#pragma once

// The settings panel that opens over a running meeting, a webinar and the scheduling panel's room
// page: a card with a title bar (back row, title, Done) over one of eight sub pages. In the
// controller working mode it starts at the in-meeting settings page with its device rows, which
// lead to the microphone, speaker, camera and room-profile pages; in the scheduling-panel working
// mode it starts at the panel's own settings page, which leads to its room and about pages. The
// page that opens it keeps one instance in its own container, shows it and disables its buttons;
// the dialog hides itself on Done and gives the page its buttons back.

#include <array>

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"

class SettingsInMeetingDialog : public DuiLib::CContainerUI {
public:
    static constexpr UINT kLayoutId = 149;
    // The back row is as wide as its text and this much more (the arrow and the gaps).
    static constexpr int kBackRowExtraWidth = 30;

    // The sub pages; each one's title, page and width rule are one line of the sub pages' table in
    // the source file.
    enum SubPage : int {
        InMeetingMain = 0,
        Microphone = 1,
        Speaker = 2,
        Camera = 3,
        RoomProfiles = 4,
        PanelMain = 5,
        PanelRoomInfo = 6,
        PanelAbout = 7,
        SubPageCount = 8
    };

    SettingsInMeetingDialog();

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    // The first page of the working mode: the panel's in working mode 2, else the in-meeting one.
    void ShowMainPage();
    void ShowInMeetingMainPage() { ShowSubPage(InMeetingMain); }
    void ShowMicrophonePage() { ShowSubPage(Microphone); }
    void ShowSpeakerPage() { ShowSubPage(Speaker); }
    void ShowCameraPage() { ShowSubPage(Camera); }
    void ShowRoomProfilesPage() { ShowSubPage(RoomProfiles); }
    void ShowQBVSettingsMainPage() { ShowSubPage(PanelMain); }
    void ShowQBVSettingsRoomInfoPage() { ShowSubPage(PanelRoomInfo); }
    void ShowQBVSettingsAboutPage() { ShowSubPage(PanelAbout); }
    void UpdateTitle();

    [[nodiscard]] int GetCurrentSubPage() const { return m_currentSubPage; }
    // The sub page built for the number (null before its first show or out of range).
    [[nodiscard]] DuiLib::CControlUI* GetSubPage(int number) const;
    [[nodiscard]] static bool IsMainSubPage(int number) { return number == InMeetingMain || number == PanelMain; }

private:
    void ShowSubPage(int number);
    [[nodiscard]] DuiLib::CControlUI* CreateSubPage(int number);
    void HandOverWidth(int number, DuiLib::CControlUI* page) const;
    [[nodiscard]] int MeasureReturnText(const Bsx::CStringT& text) const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    DuiLib::CControlUI* m_backRow = nullptr;
    DuiLib::CButtonUI* m_returnButton = nullptr;
    DuiLib::CControlUI* m_backImage = nullptr;
    DuiLib::CButtonUI* m_doneButton = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CContainerUI* m_subPageContainer = nullptr;
    DuiLib::CControlUI* m_rootLayout = nullptr;
    // Children of the sub-page container, which owns them.
    std::array<DuiLib::CControlUI*, SubPageCount> m_subPages{};
    int m_currentSubPage = InMeetingMain;
};

// Registers the dialog for the in-meeting and webinar pages' settings kind.
void RegisterSettingsInMeetingDialog();
