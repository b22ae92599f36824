/*
 * Binds the room SDK to the application for the life of the process and drives it by timers. Init
 * obtains the service, registers one sink for its events, loads the settings store and, last, arms
 * the pump and state timers; from then on OnTimer pumps the SDK. Uninit undoes this in the order
 * that keeps the service and the store alive while they are still used. The service pointer
 * doubles as the running flag: while it is null, the methods here that need it return early or
 * answer a fixed value.
 */
#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/ControllerServices.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTAppData.h"
#include "core/QBTEventSink.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "duilib/UIManager.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <utility>

namespace {

// The controller's own thread-timer ids.
constexpr UINT_PTR kPumpTimerId = 1;
constexpr UINT_PTR kStateTimerId = 2;
constexpr UINT_PTR kFeedbackTimerId = 3;

// Process-wide values beside the controller object.
int64_t g_stateTimerPeriodMs = QBTController::kDefaultStateTimerPeriodMs;
bool g_notDomainLoginMode = false;

} // namespace

// Reads m_className, so it works only inside member functions of the controller.
#define QBT_CTL_LOG                                                                                                    \
    QBT_LOG(1) << "[WinQBT]"                                                                                           \
               << "Class: " << m_className.c_str()

QBTController* QBTController::GetInstance()
{
    // Never deleted before the process ends: timers and the sink may still refer to it at exit.
    static QBTController* controller = new QBTController();
    return controller;
}

QBTController::QBTController() = default;

QBTEventSink* QBTController::EventSink() const
{
    // Made on demand, hence the mutable member. A factory that answers null is asked again at the
    // next call, so the sink can still appear later.
    if (!m_eventSink)
        m_eventSink = ControllerServices::Get().makeEventSink();
    return m_eventSink.get();
}

QBTController::~QBTController()
{
    m_restartOnExit = false;
    m_restartHandedToRoomApp = false;
    m_uiLanguageId = 0;
    m_eventSink.reset();
    KillPumpTimer();
    KillStateTimer();
    KillFeedbackTimer();
}

// Replaces the whole set: a hook left empty in the new one is gone even if it was set before. Init
// calls refreshMonitors and phoneNumberInit, so these must be set before it.
void QBTController::SetHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

void QBTController::Init()
{
    // A service already in place is kept, not obtained again.
    if (!m_service)
        m_service = qbt_init();
    if (!m_service)
        return;

    if (m_hooks.refreshMonitors)
        m_hooks.refreshMonitors();

    InitSdkLogging();

    QBT_LOG(1) << "[WinQBT]"
               << "==========QBT App begin========================"
               << " ";

    // The sink is registered before the pump timer is armed at the end of Init, so it is in place
    // for the first timed Pump. Without a sink, start-up goes on regardless.
    if (QBTEventSink* sink = EventSink()) {
        m_service->RegisterWebEvent(sink);
        m_service->RegisterConnectQBEvent(sink);
        m_service->RegisterPushNotificationEvent(sink);
        m_service->RegisterAppEvent(sink);
    }

    if (m_hooks.phoneNumberInit)
        m_hooks.phoneNumberInit();

    IQBTUltraSonicPlayer::GetInstance()->Init();

    QBTAppData* store = QBTAppData::GetInstance();
    // Must come before the device id is fetched below, because the id is read from this store.
    store->ReadConfigFromFile();
    m_appData = store;

    const std::wstring deviceId = store->GetStringValue(QBTKeyConstants::Key_IPC_DeivceId);
    Bsx::CStringT code = GetLanguageCode(GetUILanguageId());
    std::wstring ignored = m_service->SetUILanguage(deviceId, code);
    (void)ignored;

    KillPumpTimer();
    // The member holds the timer id only if SetTimer succeeded, so 0 means "not armed".
    m_pumpTimer = SetTimer(kPumpTimerId, kPumpPeriodMs) != 0 ? kPumpTimerId : 0;
    ArmStateTimer();
}

void QBTController::InitSdkLogging()
{
    if (!m_service)
        return;
    g_notDomainLoginMode = !m_service->IsDomainLoginMode();
    std::wstring logsFolder = QBTAppData::GetInstance()->GetLogsFolder();
    const bool uploadFlag = !QBTAppData::GetInstance()->IsStandaloneRun();
    m_service->InitLogging(logsFolder, kSdkLogFileSize, kSdkLogFileCount, uploadFlag);
}

void QBTController::Uninit()
{
    // Stops the timed pumping before the service is taken down.
    KillPumpTimer();
    KillStateTimer();

    if (m_messageLoop)
        m_messageLoop->RemoveMessageFilter(this);

    if (m_service) {
        // The push interface stays registered until the SDK ends.
        m_service->UnregisterAppEvent();
        m_service->UnregisterConnectQBEvent();
        m_service->UnregisterWebEvent();
        qbt_uninit();
        // Sends later calls down their no-service path.
        m_service = nullptr;
    }

    if (m_hooks.phoneNumberUninit)
        m_hooks.phoneNumberUninit();

    IQBTUltraSonicPlayer::DestroyInstance();
    QBTAppData::DestroyInstance();
    // Only borrowed from the singleton destroyed above, so it must not outlive it.
    m_appData = nullptr;
    QBTLocalDataUtils::DestroyInstance();
    if (m_hooks.destroyKeyboardUtils)
        m_hooks.destroyKeyboardUtils();
}

bool QBTController::PreTranslateMessage(MSG* msg)
{
    // A set hook replaces the UI library's translation; the two are never both asked.
    if (m_hooks.translateMessage)
        return m_hooks.translateMessage(msg);
    return DuiLib::CPaintManagerUI::TranslateMessage(msg);
}

void QBTController::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kPumpTimerId:
        if (m_service)
            m_service->Pump();
        return;
    case kStateTimerId:
        (void)QBTStateMachine::GetInstance();
        return;
    case kFeedbackTimerId:
        // Killed before the dialog opens, so the timer fires once even if the dialog runs its own
        // message loop.
        KillFeedbackTimer();
        if (m_hooks.showFeedbackDialog)
            m_hooks.showFeedbackDialog();
        else
            QBT_CTL_LOG << ", OnTimer(), feedback dialog not available"
                        << " ";
        return;
    default:
        return;
    }
}

Bsx::CStringT QBTController::GetQBTVersion() const
{
    if (!m_service)
        return Bsx::CStringT(L"1.0.0.0");
    return Bsx::CStringT(m_service->GetVersion());
}

Bsx::CStringT QBTController::GetQBTDisplayVersion() const
{
    if (!m_service)
        return Bsx::CStringT(L"1.0.0.0");
    return Bsx::CStringT(m_service->GetDisplayVersion());
}

void QBTController::SetStateTimerPeriod(int seconds)
{
    if (seconds <= 0)
        return;
    // Widened before multiplying: 900 gives 900000, the default, while 3000000 gives 3000000000,
    // too large for a 32-bit int.
    g_stateTimerPeriodMs = int64_t(seconds) * 1000;
    // Without a service the period is only stored, and Init arms the timer with it.
    if (m_service)
        ArmStateTimer();
}

int64_t QBTController::GetStateTimerPeriodMs()
{
    return g_stateTimerPeriodMs;
}

void QBTController::ArmFeedbackTimer(UINT elapseMs)
{
    // Arming again restarts the wait from zero.
    KillFeedbackTimer();
    m_feedbackTimer = SetTimer(kFeedbackTimerId, elapseMs) != 0 ? kFeedbackTimerId : 0;
}

void QBTController::ArmStateTimer()
{
    KillStateTimer();
    m_stateTimer = SetTimer(kStateTimerId, UINT(g_stateTimerPeriodMs)) != 0 ? kStateTimerId : 0;
}

void QBTController::KillPumpTimer()
{
    if (m_pumpTimer != 0)
        KillTimer(m_pumpTimer);
    // Cleared so that a second kill does nothing.
    m_pumpTimer = 0;
}

void QBTController::KillStateTimer()
{
    if (m_stateTimer != 0)
        KillTimer(m_stateTimer);
    m_stateTimer = 0;
}

void QBTController::KillFeedbackTimer()
{
    if (m_feedbackTimer != 0)
        KillTimer(m_feedbackTimer);
    m_feedbackTimer = 0;
}

bool QBTController::PrepareReconnect()
{
    if (!m_service)
        return false;
    ShowWaitingDialog(str::kReconnectingToTheRoom, false, false, 0);
    return m_service->PrepareReconnect();
}
