/*
 * Ties the controller to things a test can read: the hooks write into ui, and the notification
 * handler fills notifications. SetUp prepares the base environment, resources and hooks before it
 * calls Init and reads the event sink. Deliver then queues an event for that sink and calls Pump,
 * which moves the clock and runs what is due.
 */
#include "core/meeting/MeetingTestEnv.h"

#include "bsx/BsxString.h"
#include "reslib/reslib.h"
#include "support/TestResources.h"

#include <algorithm>

std::vector<unsigned int> RecordingNotifications::Ids() const
{
    std::vector<unsigned int> ids;
    for (const SeenNotification& s : seen)
        ids.push_back(s.id);
    return ids;
}

bool RecordingNotifications::Saw(unsigned int id) const
{
    return std::any_of(seen.begin(), seen.end(), [id](const SeenNotification& s) { return s.id == id; });
}

int FrameworkModel::Count(const std::string& effect) const
{
    // Compares whole strings, so counting "page 3" leaves out "page 3 over".
    return static_cast<int>(std::count(effects.begin(), effects.end(), effect));
}

void MeetingTestEnv::SetUp()
{
    ControllerTestEnv::SetUp();
    qbt_test::StartTestResources();
    qbt_test::HearAllNotifications(&notifications);
    // Bound before Init, so a page or dialog the controller asks for during Init already lands in
    // the model.
    BindHooks();
    QBTController::GetInstance()->Init();
    sink = QBTController::GetInstance()->GetEventSink();
}

void MeetingTestEnv::TearDown()
{
    // The handler is a member of this fixture, so the center must let go of its pointer before the
    // fixture is destroyed.
    CNotificationCenter::GetInstance()->UnRegisterNotification(&notifications);
    CNotificationCenter::GetInstance()->Destroy();
    ControllerTestEnv::TearDown();
    ReslibShutdown();
}

void MeetingTestEnv::BindHooks()
{
    // The hooks keep this bare pointer, so they must not be called once the fixture is gone.
    FrameworkModel* m = &ui;
    QBTController::Hooks hooks;
    hooks.showPage = [m](PageType type, bool hideCurrent, const Bsx::CStringT&) {
        m->effects.push_back("page " + std::to_string(TypeNumber(type)) + (hideCurrent ? "" : " over"));
        m->currentPage = type;
        if (m->onShowPage)
            m->onShowPage(type);
    };
    hooks.showConnectingDialog = [m](const Bsx::CStringT& text, bool, bool, int) {
        m->effects.push_back("connecting " + Bsx::WideToUtf8(text));
        m->connectingShown = true;
    };
    hooks.showNormalTipDialog = [m](int seconds, bool, const Bsx::CStringT& text) {
        m->effects.push_back("tip " + std::to_string(seconds) + " " + Bsx::WideToUtf8(text));
        m->tips.push_back(text);
    };
    hooks.showFeedbackDialog = [m] {
        m->effects.push_back("feedback");
        ++m->feedbackShown;
    };
    hooks.showDialog = [m](DialogType type, bool, bool, bool, const Bsx::CStringT& text) {
        m->effects.push_back("dialog " + std::to_string(TypeNumber(type)) +
                             (text.IsEmpty() ? "" : " " + Bsx::WideToUtf8(text)));
        // A set holds a dialog once: two shows and one close leave it closed here, while effects
        // keeps all three steps.
        m->openDialogs.insert(type);
    };
    hooks.closeDialog = [m](DialogType type) {
        m->effects.push_back("close " + std::to_string(TypeNumber(type)));
        m->openDialogs.erase(type);
    };
    hooks.closeConnectingDialog = [m] {
        m->effects.push_back("close connecting");
        m->connectingShown = false;
    };
    hooks.closeFeedbackDialog = [m] { m->effects.push_back("close feedback"); };
    hooks.currentPageType = [m] { return m->currentPage; };
    hooks.mostTopPageType = [m] { return m->mostTopPage; };
    // Leaves currentPage as it is, so a later currentPageType still answers the hidden page.
    hooks.hideCurrentPage = [m] { m->effects.push_back("hide current"); };
    hooks.hideMostTopPage = [m] {
        m->effects.push_back("hide most-top");
        m->mostTopPage = PageType::None;
    };
    hooks.switchPage = [m](PageType type, bool show) {
        m->effects.push_back("switch " + std::to_string(TypeNumber(type)) + (show ? " on" : " off"));
    };
    hooks.reshowSharingPage = [m] { m->effects.push_back("reshow sharing"); };
    QBTController::GetInstance()->SetHooks(std::move(hooks));
}

void MeetingTestEnv::Deliver(std::function<void(QBTAppEvent&)> event)
{
    QBTAppEvent* target = sink;
    // The event goes straight to the controller's sink, and the interface the injector passes in
    // is ignored.
    injector.App([target, event](qbt_sdk::IQBTAppEvent&) { event(*target); });
    Pump();
}

void MeetingTestEnv::Pump(int times)
{
    for (int i = 0; i < times; ++i) {
        // Time moves one period per round, so Pump(3) runs pending work three times, not once
        // after a long jump.
        clock.AdvanceMs(QBTController::kPumpPeriodMs);
        clock.RunPending();
    }
}

MeetingInfo MeetingTestEnv::Meeting(const std::string& number, int type, bool webinar, bool viewOnly)
{
    MeetingInfo info;
    info.text0 = "Weekly sync";
    info.meetingNumber = number;
    info.meetingType = type;
    info.isWebinar = webinar;
    info.isViewOnly = viewOnly;
    return info;
}
