/*
 * Gives login tests a controller whose surroundings are replaced by records they can read back.
 * SetUp installs the service, the notification handler and the hooks, then starts the controller.
 * A test acts through Controller() or sink, moves the test clock with RunPumps, and compares ui,
 * notifications and the store with what it expects. The page fields of ui also flow back, since
 * the controller's questions about the current page are answered from them.
 */
#pragma once

// The controller on the recording room service with every framework call recorded: pages shown,
// dialogs shown and closed, connecting dialogs with their time-outs, and the notifications posted.

#include "core/QBTNotificationIds.h"
#include "core/controller/ControllerTestEnv.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTRecentJoin.h"
#include "support/TestResources.h"
#include "support/TypePrinters.h"

#include <string>
#include <vector>

class RecordingNotifications final : public INotifcationHandler {
public:
    void OnNotification(QBTNotificationId id, int a, int b) override { seen.push_back({NotificationNumber(id), a, b}); }
    struct Seen {
        unsigned int id;
        int a;
        int b;
        bool operator==(const Seen&) const = default;
    };
    [[nodiscard]] std::vector<unsigned int> Ids() const
    {
        std::vector<unsigned int> ids;
        for (const Seen& s : seen)
            ids.push_back(s.id);
        return ids;
    }
    // Grows for the whole test: clearing ui leaves it alone.
    std::vector<Seen> seen;
};

struct UiRecord {
    struct Page {
        PageType type;
        bool hideCurrent;
        bool operator==(const Page&) const = default;
    };
    // Has no equality operator, so tests compare DialogTypes() and look into text separately.
    struct Dialog {
        DialogType type;
        std::wstring text;
    };
    struct Waiting {
        std::wstring text;
        bool flag1;
        bool flag2;
        int seconds;
    };
    std::vector<Page> pages;
    std::vector<Dialog> dialogs;
    std::vector<DialogType> closedDialogs;
    // A history that closing does not shorten; waitingOpen tells whether a connecting dialog is up
    // now.
    std::vector<Waiting> waiting;
    std::vector<PageType> mostTop;
    std::vector<PageType> reshown;
    int closeConnecting{0};
    int hideCurrent{0};
    PageType currentPage{PageType::None};
    PageType mostTopType{PageType::None};
    bool waitingOpen{false};

    [[nodiscard]] std::vector<PageType> PageTypes() const
    {
        std::vector<PageType> types;
        for (const Page& p : pages)
            types.push_back(p.type);
        return types;
    }
    [[nodiscard]] std::vector<DialogType> DialogTypes() const
    {
        std::vector<DialogType> types;
        for (const Dialog& d : dialogs)
            types.push_back(d.type);
        return types;
    }
    // Keeps the two page types because the hooks answer the controller from them; assigning
    // UiRecord{} instead puts both back to None. waitingOpen turns false as well.
    void Clear() { *this = UiRecord{currentPage, mostTopType}; }
    UiRecord() = default;
    UiRecord(PageType current, PageType top) : currentPage(current), mostTopType(top) {}
};

class LoginTestEnv : public ControllerTestEnv {
protected:
    void SetUp() override
    {
        ControllerTestEnv::SetUp();
        // Must come before Init below. Derived fixtures set serviceOverride in their constructors,
        // which run before SetUp.
        if (serviceOverride)
            qbt_set_service_for_testing(serviceOverride);
        qbt_test::StartTestResources();
        qbt_test::HearAllNotifications(&notifications);
        // Installed before Init, so whatever Init shows is already recorded.
        InstallHooks();
        QBTController::GetInstance()->Init();
        sink = QBTController::GetInstance()->GetEventSink();
        sink->SeedRandom(11);
        // Drops the calls recorded during start-up, so a test counts only its own.
        service.Clear();
    }

    void TearDown() override
    {
        CNotificationCenter::GetInstance()->UnRegisterNotification(&notifications);
        CNotificationCenter::GetInstance()->Destroy();
        ControllerTestEnv::TearDown();
        ReslibShutdown();
        // Sign-ins load the recent joins; the next test starts without them.
        QBTRecentJoin::DestroyInstance();
    }

    // The hooks capture this and reach ui through it, so a test may assign a new UiRecord without
    // installing them again.
    void InstallHooks()
    {
        QBTController* controller = QBTController::GetInstance();
        QBTController::Hooks hooks;
        hooks.showPage = [this](PageType type, bool hideCurrent, const Bsx::CStringT&) {
            ui.pages.push_back({type, hideCurrent});
            ui.currentPage = type;
        };
        hooks.showConnectingDialog = [this](const Bsx::CStringT& text, bool f1, bool f2, int seconds) {
            ui.waiting.push_back({text, f1, f2, seconds});
            ui.waitingOpen = true;
        };
        // A second name for the same object, not a copy: what is set through it reaches SetHooks
        // too.
        QBTController::Hooks& login = hooks;
        login.closeConnectingDialog = [this] {
            ++ui.closeConnecting;
            ui.waitingOpen = false;
        };
        login.showDialog = [this](DialogType type, bool, bool, bool, const Bsx::CStringT& text) {
            ui.dialogs.push_back({type, text});
        };
        login.closeDialog = [this](DialogType type) { ui.closedDialogs.push_back(type); };
        login.currentPageType = [this] { return ui.currentPage; };
        login.hideCurrentPage = [this] {
            ++ui.hideCurrent;
            ui.currentPage = PageType::None;
        };
        login.showMostTopPage = [this](PageType type) {
            ui.mostTop.push_back(type);
            ui.mostTopType = type;
        };
        login.mostTopPageType = [this] { return ui.mostTopType; };
        login.reshowPage = [this](PageType type) { ui.reshown.push_back(type); };
        controller->SetHooks(hooks);
    }

    // Lets posted notifications arrive.
    void Settle() { clock.RunPending(); }
    // Runs `count` pump periods of the controller: the room's events arrive, then posted work.
    void RunPumps(int count = 40)
    {
        // Ten periods, for example, end before a sign-in simulated at two seconds, and forty more
        // go past it.
        for (int i = 0; i < count; ++i)
            clock.AdvanceMs(QBTController::kPumpPeriodMs);
        Settle();
    }

    QBTAppData* Store() { return QBTAppData::GetInstance(); }
    QBTController* Controller() { return QBTController::GetInstance(); }
    [[nodiscard]] bool Flag(const wchar_t* key)
    {
        // A failed lookup and a stored false both give false; a test that must tell them apart
        // calls GetBoolValue itself.
        bool value = false;
        return Store()->GetBoolValue(key, value) && value;
    }
    void SetFlag(const wchar_t* key, bool value) { Store()->SetBoolValue(value, key); }
    [[nodiscard]] int CallState() { return QBTStateMachine::GetInstance()->GetState(); }

    // A room service in place of the recording one (set before SetUp).
    IQBTAppService* serviceOverride{nullptr};
    RecordingNotifications notifications;
    UiRecord ui;
    // Null until SetUp has run Init; a test that restarts the controller fetches it again.
    QBTAppEvent* sink{nullptr};
};
