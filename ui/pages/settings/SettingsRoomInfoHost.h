#pragma once

// Until the settings home page exists, the main page's settings tab shows this small host: a
// column of three sections (room, phone, about) beside the container of their sub pages. As a
// settings host does, it builds a sub page the first time it is chosen, keeps it, and switches by
// hiding the visible one before showing the chosen one.

#include <array>

#include "duilib/UIlib.h"

class SettingsRoomInfoHost : public DuiLib::CHorizontalLayoutUI {
public:
    enum Section {
        SectionRoom = 0,
        SectionPhone = 1,
        SectionAbout = 2,
        SectionCount = 3
    };
    static constexpr int kColumnWidth = 360;

    SettingsRoomInfoHost(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);

    void DoInit() override;
    void ShowSection(int section);
    [[nodiscard]] int GetSection() const { return m_section; }
    [[nodiscard]] DuiLib::CControlUI* GetSubPage(int section) const;
    [[nodiscard]] DuiLib::CContainerUI* GetSubPageContainer() const { return m_container; }

private:
    bool OnSectionNotify(void* param);
    void MarkSection();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    DuiLib::CContainerUI* m_container = nullptr;
    std::array<DuiLib::CButtonUI*, SectionCount> m_buttons{};
    std::array<DuiLib::CControlUI*, SectionCount> m_pages{};
    int m_section = -1;
};

// Registers the settings pages built so far: the problem report (27) and privacy policy (28)
// windows, and the host above as the main page's settings tab.
void RegisterSettingsInfoPages();
