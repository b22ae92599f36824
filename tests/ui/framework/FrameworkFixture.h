#pragma once

// A headless main window on the manual clock, with the framework's outside services recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/ManualClock.h"
#include "core/PageDialogTypes.h"
#include "support/TempHome.h"
#include "support/TypePrinters.h"
#include "ui/framework/FrameworkServices.h"
#include "win/Display.h"

#include "duilib/UIlib.h"

class MainWindow;

// The page the suite registers for every page type: a plain container that keeps what the page
// controller hands a page (its tag is its type, the mark, the show parameter) and counts its shows.
class TestPage : public DuiLib::CContainerUI {
public:
    explicit TestPage(PageType pageType, bool marked);
    void SetVisible(bool visible = true) override;
    [[nodiscard]] int GetShowCount() const { return m_showCount; }
    [[nodiscard]] bool IsMarked() const { return m_marked; }
    [[nodiscard]] const std::wstring& GetParameter() const { return m_parameter; }
    void SetParameter(const std::wstring& parameter) { m_parameter = parameter; }
    // Registers TestPage for every type with the page controller.
    static void RegisterForEveryType();

private:
    int m_showCount = 0;
    bool m_marked = false;
    std::wstring m_parameter;
};

struct ServiceLog {
    int logouts = 0;
    int autoLogins = 0;
    int connects = 0;
    int recentJoinClears = 0;
    int ipcExits = 0;
    int keyboardShows = 0;
    int keyboardCloses = 0;
    int alertHides = 0;
    std::vector<int> quits;
    bool ipcConnected = false;
    bool inMeeting = false;
};

// The in-window dialog the suite registers for every dialog type (the window dialogs 27 and 28
// aside): the common dialog with the type's name as title and the shown text as message; the
// connecting dialog waits, every other one has an OK button that closes its type.
void RegisterTestDialogsForEveryType();

class FrameworkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the main window on the given displays (one 1920x1080 primary display by default).
    MainWindow* CreateMainWindow(std::vector<win::DisplayInfo> displays = {});
    static win::DisplayInfo Display(int index, RECT bounds, bool primary, std::wstring modelId = {},
                                    float scale = 1.0f);
    void SetConfiguredMonitor(const std::wstring& text) { m_configuredMonitor = text; }
    void SetStoredWhiteList(const std::wstring& text) { m_storedWhiteList = text; }
    void UseDisplays(std::vector<win::DisplayInfo> displays);

    std::unique_ptr<qbt::ManualClock> m_clock;
    std::unique_ptr<TempHome> m_home;
    ServiceLog m_services;
    std::vector<win::DisplayInfo> m_displays;
    std::wstring m_configuredMonitor;
    std::wstring m_storedWhiteList;
};
