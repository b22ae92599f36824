#pragma once

// The meeting suites' set-up: the controller on the recording room service (or the simulated
// room), the notification center with a handler that records every notification, and the
// controller's page and dialog hooks bound to a small model of the window framework that keeps
// the current page and the open dialogs and writes each step into a list of effects.

#include "core/QBTNotificationIds.h"
#include "core/controller/ControllerTestEnv.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

struct SeenNotification {
    unsigned int id;
    int a;
    int b;
    bool operator==(const SeenNotification&) const = default;
};

class RecordingNotifications final : public INotifcationHandler {
public:
    void OnNotification(QBTNotificationId id, int a, int b) override { seen.push_back({NotificationNumber(id), a, b}); }
    [[nodiscard]] std::vector<unsigned int> Ids() const;
    [[nodiscard]] bool Saw(unsigned int id) const;
    std::vector<SeenNotification> seen;
};

// What the hooks were asked, in order, and the framework state they leave.
struct FrameworkModel {
    std::vector<std::string> effects;
    PageType currentPage{PageType::None};
    PageType mostTopPage{PageType::None};
    std::set<DialogType> openDialogs;
    bool connectingShown{false};
    std::vector<std::wstring> tips;
    int feedbackShown{0};
    // Called inside showPage, after the page changed (re-entry tests).
    std::function<void(PageType type)> onShowPage;

    [[nodiscard]] int Count(const std::string& effect) const;
    void Clear() { effects.clear(); }
};

class MeetingTestEnv : public ControllerTestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds the controller's hooks to the model (also after a test replaced them).
    void BindHooks();
    // Queues the event for the next pump and lets the pump run and the notifications arrive.
    void Deliver(std::function<void(QBTAppEvent&)> event);
    // Lets the pump run n times (posted notifications and timers included).
    void Pump(int times = 1);

    static QBTAppData* Store() { return QBTAppData::GetInstance(); }
    static int State() { return QBTStateMachine::GetInstance()->GetState(); }
    static bool BoolKey(const wchar_t* key, bool& value) { return Store()->GetBoolValue(key, value); }
    static MeetingInfo Meeting(const std::string& number, int type, bool webinar = false, bool viewOnly = false);

    RecordingNotifications notifications;
    FrameworkModel ui;
    QBTAppEvent* sink{nullptr};
};
