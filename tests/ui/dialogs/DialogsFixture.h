#pragma once

// The dialog catalogue on a headless main window, the controller on the recording room service
// and the manual clock; the framework's outside services are recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "support/RecordingQBTAppService.h"
#include "support/TempHome.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"

struct DialogServiceLog {
    int logouts = 0;
    int ipcExits = 0;
    int keyboardCloses = 0;
    int keyboardShows = 0;
    bool ipcConnected = false;
    bool inMeeting = false;
};

// Counts the notifications of the ids it listens to and keeps the last a.
class NotificationLog : public INotifcationHandler {
public:
    explicit NotificationLog(std::vector<QBTNotificationId> ids);
    void OnNotification(QBTNotificationId id, int a, int b) override;
    [[nodiscard]] int Count(unsigned int id) const;
    [[nodiscard]] int LastA(unsigned int id) const;

private:
    std::vector<std::pair<unsigned int, int>> m_seen;
};

class DialogsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a type as its callers do (forced, replacing the current one).
    CommonDialog* Open(DialogType type, const std::wstring& text = {});
    // A click on a control of the dialog, and what it posted.
    static void Click(DuiLib::CControlUI* control);
    // Types a text into a box (as the box reports a change).
    static void Type(DuiLib::CRichEditUI* box, const std::wstring& text);
    void RunPending();
    // The pictures of dialogs, 1920x1080, beside the test program.
    void SavePicture(const std::string& name);
    // The whole screen as shown: the main window with the pop-ups over it.
    void SaveScreenPicture(const std::string& name);
    [[nodiscard]] static bool Shown(const DuiLib::CControlUI* control) { return control && control->IsOwnVisible(); }
    [[nodiscard]] static std::wstring TextOf(const DuiLib::CControlUI* control)
    {
        return control ? std::wstring(control->GetText()) : std::wstring();
    }
    void SetLockPasscode(const std::string& passcode);
    // Loads another string table (515 Russian) over the English one; 507 again by default.
    static void UseStringTable(unsigned int table);

    std::unique_ptr<qbt::ManualClock> m_clock;
    std::unique_ptr<TempHome> m_home;
    RecordingQBTAppService service;
    DialogServiceLog log;
    DialogFactory* dialogs = nullptr;
};
