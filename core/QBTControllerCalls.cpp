// The controller's phone and SIP call operations, the after-meeting steps and the meeting-alert
// test, and the small requests of the meeting pages, the device pages and the scheduling panel.
#include "core/QBTController.h"

#include "bsx/BsxTime.h"
#include "bsx/Logging.h"
#include "core/ControllerServices.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"

#include <cmath>
#include <utility>

namespace K = QBTKeyConstants;

namespace {

// These values are kept under K::Key_QBTMeetingType. CallOut stores 2, EndPhoneCall chooses its
// clean-up by 1 and 2, MakeUniqueCallOutName skips its suffixes for 1 and 2, and
// IsReadyForMeetingAlert refuses for 0, 1 and 2, so a changed number affects all of them.
constexpr int kControllerCallsMeetingTypeOrdinary = 0;
constexpr int kControllerCallsMeetingTypeSharing = 1;
constexpr int kControllerCallsMeetingTypeCallOut = 2;
constexpr int kControllerCallsSipCallStateActive = ToInt(SipCallStatus::InProgress);
constexpr int kCallTypePhone = 1;
constexpr int kLaunchCallOutFirstArgument = 30;
constexpr int kCallOutFailedTipSeconds = 2;
constexpr UINT kFeedbackDelayMs = 300;
constexpr UINT kFeedbackDelayAfterErrorMs = 400;
constexpr int kControllerCallsWorkModePanel = 2;
constexpr int kMaxCaptionLevel = 2;

// Starts from false and ignores whether the lookup succeeded, so a key that the store does not
// fill in reads as false. Use GetBoolValue directly where an absent key must be told from a stored
// false.
bool BoolValue(const wchar_t* key)
{
    bool value = false;
    (void)QBTAppData::GetInstance()->GetBoolValue(key, value);
    return value;
}

// Read from the store at the moment of each request and sent as the last argument of PhoneCallOut,
// both when dialling and when SwitchCallToMeeting turns the call into a meeting.
uint8_t CallOutCapabilityByte()
{
    return QBTAppData::GetInstance()->meetingCapabilities[MeetingCapabilityByte::kCallOutMode];
}

// Drops every plus sign, not just a leading one, so that "+86" and "86" compare equal. Both sides
// of a comparison have to pass through it.
std::wstring WithoutPlus(const std::string& text)
{
    std::wstring wide = Bsx::Utf8ToWide(text);
    std::erase(wide, L'+');
    return wide;
}

} // namespace

#define QBT_CALLS_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << m_className.c_str()

// ----- Tests and store steps shared with the event sink ----------------------------------------

namespace qbt_calls {

// The result is reset before any test, so after false the caller holds a default CallOutInfo and
// never the values of an earlier call. A filled list does not count while the service is disabled,
// and of several entries the first one is taken.
bool GetCallOutInfo(CallOutInfo& out)
{
    const SipServiceInfo& service = QBTAppData::GetInstance()->sipServiceInfo;
    out = CallOutInfo{};
    if (!service.callOutEnabled || service.callOutDetail.callOutList.empty())
        return false;
    out = service.callOutDetail.callOutList.front();
    return true;
}

// Hands out the page controller only while it has a normal page container. Without one it logs and
// returns null, so a caller must test the result before showing a page.
IPageController* Pages()
{
    IPageController* pages = ControllerServices::Pages();
    if (pages->GetNormalPageContainer())
        return pages;
    QBT_LOG(1) << "[WinQBT]"
               << "qbt_calls: no main window, pages are not shown ";
    return nullptr;
}

// The same guard as Pages(), here for the dialog container. ShowTip relies on the null result to
// drop a tip when there is no window to carry it.
IDialogFactory* Dialogs()
{
    IDialogFactory* dialogs = ControllerServices::Dialogs();
    if (dialogs->GetDialogContainer())
        return dialogs;
    QBT_LOG(1) << "[WinQBT]"
               << "qbt_calls: no main window, dialogs are not shown ";
    return nullptr;
}

void ShowTip(UINT stringId, int seconds)
{
    if (IDialogFactory* dialogs = Dialogs())
        dialogs->ShowNormalTipDialog(seconds, false, LoadStringFromRes(stringId));
}

bool IsCurrentPage(PageType pageType)
{
    return QBTController::GetInstance()->IsCurrentPage(pageType);
}

void ShowPage(PageType pageType, bool hideCurrent)
{
    QBTController::GetInstance()->ShowPage(pageType, hideCurrent);
}

} // namespace qbt_calls

// ----- Phone call-outs and SIP calls -----------------------------------------------------------

bool QBTController::IsSipCallActive() const
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (store->sipCallState == kControllerCallsSipCallStateActive)
        return true;
    // An outgoing call counts as active before it is in progress: isIncoming false and a stored
    // peer number are enough. An incoming call counts only once sipCallState has the in-progress
    // value, so one that is merely offered does not make the room busy here.
    const SipCallInfo call = store->sipCallInfo;
    return !call.isIncoming && !call.peerNumber.empty();
}

bool QBTController::IsInReceiveSipCallPage() const
{
    return BoolValue(K::Key_IsInRecieveSipCallPage);
}

// Works in a fixed order: build the texts, launch a meeting if the room has none, dial, and only
// then fill inCallInfo and show the call page. A meeting without a dial-in number or a join text
// ends the method before anything is stored or launched.
void QBTController::CallOut(MeetingItem meeting)
{
    const ThirdPartyMeetingInfo& other = meeting.thirdParty;
    const ControllerServices::Hooks& services = ControllerServices::Get();
    const auto [countryCode, dialNumber] = services.dialInNumbers(other);
    // The two parts are joined without a separator, so "+1" and "5550100" are dialled as
    // "+15550100".
    const Bsx::CStringT number = Bsx::Utf8ToWide(countryCode + dialNumber);
    const Bsx::CStringT meetingId = Bsx::Utf8ToWide(other.joinText);
    const Bsx::CStringT joinText = services.thirdPartyJoinText(other);
    const Bsx::CStringT shownId = Bsx::Utf8ToWide(services.formatMeetingNumber(other.joinText));
    if (number.IsEmpty() || meetingId.IsEmpty())
        return;

    QBTAppData* store = QBTAppData::GetInstance();
    // Only a room in kNoMeeting gets a meeting launched first. In any other state the launch is
    // skipped, the stored meeting type stays as it is, and the number is dialled at once.
    if (QBTStateMachine::GetInstance()->GetState() == QBTCallState::kNoMeeting) {
        const int previousType = store->GetIntValue(K::Key_QBTMeetingType);
        // The type has to be stored before StartPhoneCallOut runs, because MakeUniqueCallOutName
        // reads it there: with 2 in place the call is named by its bare number. The previous value
        // is kept for the failure path, where a negative one stands for an absent key.
        store->SetIntValue(kControllerCallsMeetingTypeCallOut, K::Key_QBTMeetingType);
        if (LaunchCallOutMeeting(meeting) != 0) {
            QBT_CALLS_LOG(3) << ", CallOut, launch meeting failed when try to call out.";
            // No meeting came up for the call, so the room is not in a call-out meeting: a type of 2
            // left behind would hold back the meeting alert and name the next call-out wrongly.
            if (previousType < 0)
                store->RemoveIntValue(K::Key_QBTMeetingType);
            else
                store->SetIntValue(previousType, K::Key_QBTMeetingType);
            return;
        }
    }

    // This call is placed without an entry in the call-out history, as the last argument is false.
    // Any result other than 0 shows the tip and leaves the in-call page closed.
    if (StartPhoneCallOut(number, false, false) != 0) {
        qbt_calls::ShowTip(str::kTheCallCouldNotBeMade, kCallOutFailedTipSeconds);
        return;
    }
    store->SetStringValue(K::Key_CalloutPhoneNumber, number);
    // Filled before the page is shown, so a page that reads these texts while opening finds those
    // of this call and not of the one before.
    store->inCallInfo = StringTriple{meetingId, joinText, shownId};
    qbt_calls::ShowPage(PageType::InCall, false);
}

// Without a service it returns -1, which CallOut treats like any other failed launch: it restores
// the meeting type and stops before dialling.
int QBTController::LaunchCallOutMeeting(MeetingItem meeting)
{
    if (!m_service)
        return -1;
    return m_service->LaunchCallOutMeeting(kLaunchCallOutFirstArgument, meeting);
}

// One request serves both to place and to cancel a call. Cancelling clears the stored call, a
// non-empty number stores a new one, and an empty number without cancel leaves the keys alone but
// is still sent. 0 means accepted; without a service it returns -1 and changes nothing.
int QBTController::StartPhoneCallOut(Bsx::CStringT number, bool cancel, bool addToHistory)
{
    if (!m_service)
        return -1;
    QBTAppData* store = QBTAppData::GetInstance();
    store->callOutStartTime = 0;
    Bsx::CStringT displayName = number;
    // What this request stores, so that a refused request can take it back.
    bool storedKeys = false;
    // A cancel is sent with the number itself as the display name. addToHistory has no effect in
    // this branch, so the true that EndPhoneCall passes writes no history entry.
    if (cancel) {
        store->RemoveStringValue(K::Key_CalloutUserName);
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
        store->RemoveBoolValue(K::Key_IsInPhoneCalling);
        store->RemoveStringValue(K::Key_InCallLastInput);
        QBTParticipantsUtil::GetInstance()->ClearUserMap();
    } else if (!number.IsEmpty()) {
        // The name is chosen before ClearUserMap runs further down, because the choice depends on
        // what FindParticipantInMap finds. Moving the clearing up would change which suffix a
        // repeated number gets.
        displayName = MakeUniqueCallOutName(number);
        store->SetStringValue(K::Key_CalloutUserName, displayName);
        store->SetStringValue(K::Key_CalloutPhoneNumber, number);
        store->RemoveIntValue(K::Key_QBTPSTNCallOutStatus);
        store->RemoveBoolValue(K::Key_IsInPhoneCalling);
        if (addToHistory)
            QBTCallOutHistory::GetInstance()->AddHistory(Bsx::WideToUtf8(number), kCallTypePhone,
                                                         Bsx::CTime::GetCurrentTime().GetTime());
        QBTParticipantsUtil::GetInstance()->ClearUserMap();
        storedKeys = true;
    }
    const int result =
        m_service->PhoneCallOut(std::wstring(number), std::wstring(displayName), cancel, 0, 0, CallOutCapabilityByte());
    // Only a request that stored the name and number takes them back. A refused cancel does not
    // restore what it removed, and the status and calling keys that a new call cleared stay
    // cleared.
    if (result != 0 && storedKeys) {
        // A refused call-out places no call: a number left behind would keep the room busy
        // until some page happened to clear it.
        store->RemoveStringValue(K::Key_CalloutUserName);
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
    }
    return result;
}

// Appends a counter until no participant has the name: with "5550100" taken the next try is
// "5550100_0", then "5550100_1". Each try starts again from the plain number, so suffixes do not
// pile up. For meeting types 1 and 2 the number is returned without any search.
Bsx::CStringT QBTController::MakeUniqueCallOutName(Bsx::CStringT number) const
{
    const int type = QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingType);
    if (type == kControllerCallsMeetingTypeSharing || type == kControllerCallsMeetingTypeCallOut)
        return number;
    const QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    Bsx::CStringT candidate = number;
    for (int counter = 0; participants->FindParticipantInMap(candidate); ++counter)
        candidate = Bsx::CStringT(std::wstring(number) + L"_" + std::to_wstring(counter));
    return candidate;
}

// Cancels the stored call-out first, then cleans up by meeting type: 2 ends the whole meeting, 1
// keeps it running but removes the listed participants and mutes, and any other value just removes
// them. The call keys are cleared last in every case.
void QBTController::EndPhoneCall()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT number = store->GetStringValue(K::Key_CalloutPhoneNumber);
    if (!number.IsEmpty())
        (void)StartPhoneCallOut(number, true, true);

    std::vector<ParticipantRecord> phoneParticipants;
    QBTParticipantsUtil::GetInstance()->GetParticipantList(phoneParticipants);
    const auto removeAll = [this, &phoneParticipants] {
        if (!m_service)
            return;
        for (const ParticipantRecord& participant : phoneParticipants)
            (void)m_service->RemoveUser(participant.userId);
    };

    switch (store->GetIntValue(K::Key_QBTMeetingType)) {
    case kControllerCallsMeetingTypeCallOut:
        if (m_service)
            m_service->EndMeeting(1);
        break;
    case kControllerCallsMeetingTypeSharing:
        if (QBTStateMachine::GetInstance()->GetState() == QBTCallState::kInMeeting) {
            removeAll();
            // The call is a toggle, so the current state is tested first. Called on an already
            // muted room it would open the microphone instead of closing it.
            if (!store->meetingAudioStatus.muted)
                ToggleAudioMute();
        }
        break;
    default:
        removeAll();
        break;
    }
    (void)ClearCallOutKeys();
}

// Still needed after a cancel: StartPhoneCallOut returns before touching any key when there is no
// service, and its cancel branch leaves the call-out status in place. The result is true in every
// case, so it says nothing about whether a call was stored.
bool QBTController::ClearCallOutKeys()
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (!store->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty())
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
    store->RemoveBoolValue(K::Key_IsInPhoneCalling);
    store->RemoveStringValue(K::Key_InCallLastInput);
    store->RemoveIntValue(K::Key_QBTPSTNCallOutStatus);
    store->callOutStartTime = 0;
    return true;
}

int QBTController::SwitchCallToMeeting()
{
    // The caller turns the call page into the meeting page on 0: without a service nothing was asked.
    if (!m_service)
        return -1;
    // The same SDK request as a call-out, told apart by its arguments: number and name are empty,
    // and the fifth argument is 1 where StartPhoneCallOut sends 0.
    return m_service->PhoneCallOut(std::wstring(), std::wstring(), false, 0, 1, CallOutCapabilityByte());
}

int QBTController::DialSipCall(CallOutInfo callOut, Bsx::CStringT number)
{
    // A 0 from this method can also mean that there was no service to ask, unlike
    // StartPhoneCallOut, which answers -1 then. The same holds for HangupSipCall and
    // MuteSipCallAudio.
    if (!m_service)
        return 0;
    return m_service->DialSipCall(callOut, std::wstring(number));
}

int QBTController::HangupSipCall(SipCallInfo call)
{
    if (!m_service)
        return 0;
    return m_service->HangupSipCall(call);
}

void QBTController::SendSipDTMF(SipCallInfo call, Bsx::CStringT key)
{
    if (m_service)
        (void)m_service->SendSipDTMF(call, std::wstring(key));
}

int QBTController::MuteSipCallAudio(bool mute)
{
    if (!m_service)
        return 0;
    return m_service->MuteSipCallAudio(mute);
}

// ----- After a meeting, meeting alerts ---------------------------------------------------------

void QBTController::OnMeetingExited()
{
    // When the main page is already current, the feedback check is skipped too, and
    // K::Key_NeedShowFeedback keeps its value for a later CheckShowFeedback.
    if (!BoolValue(K::Key_IsMacQBExitMeeting) || qbt_calls::IsCurrentPage(PageType::MainPage))
        return;
    qbt_calls::ShowPage(PageType::MainPage, true);
    CheckShowFeedback();
}

void QBTController::CheckShowFeedback()
{
    QBTAppData* store = QBTAppData::GetInstance();
    // All four conditions must hold at this moment. The state is asked last, so a room that is
    // already in or entering another meeting is not asked for feedback about the previous one.
    const bool offer = !BoolValue(K::Key_IsJoinOnlyMode) && store->loginInfo.switch2 &&
                       BoolValue(K::Key_NeedShowFeedback) &&
                       QBTStateMachine::GetInstance()->GetState() == QBTCallState::kNoMeeting;
    if (offer) {
        // After a meeting error the room waits a little longer; the stored value only says that.
        const UINT delay = store->GetIntValue(K::Key_WaitingTimeBeforeShowFeedback) > 0 ? kFeedbackDelayAfterErrorMs
                                                                                        : kFeedbackDelayMs;
        store->RemoveIntValue(K::Key_WaitingTimeBeforeShowFeedback);
        ArmFeedbackTimer(delay);
    }
    // Removed whether or not the question was offered, so one finished meeting leads to at most
    // one offer. The stored waiting time, by contrast, is removed only when the timer is armed.
    store->RemoveBoolValue(K::Key_NeedShowFeedback);
}

// Runs from the stored state to the page and then to the dialogs, and the first objection ends it.
// It changes nothing, so it can be asked repeatedly while an alert waits for its turn.
bool QBTController::IsReadyForMeetingAlert()
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (store->GetWorkMode() == kControllerCallsWorkModePanel)
        return false;
    const int status = store->GetIntValue(K::Key_QBTMeetingStatus);
    if (status == ToInt(RoomCallStatus::InMeeting) || status == ToInt(RoomCallStatus::Joining))
        return false;
    // The three known types all refuse, so only a value outside 0 to 2, such as -1, gets past this
    // test.
    const int type = store->GetMeetingType();
    if (type == kControllerCallsMeetingTypeSharing || type == kControllerCallsMeetingTypeOrdinary ||
        type == kControllerCallsMeetingTypeCallOut)
        return false;
    if (!qbt_calls::IsCurrentPage(PageType::MainPage) && !qbt_calls::IsCurrentPage(PageType::MeetingAlert))
        return false;
    const IDialogFactory* dialogs = ControllerServices::Dialogs();
    // These four dialogs refuse on their own, whatever IsNoBlockingDialogShown would answer below.
    switch (dialogs->GetCurrentDialogType()) {
    case DialogType::SendProblemReport:
    case DialogType::PrivacyPolicy:
    case DialogType::UnlockSettings:
    case DialogType::CallRoomSystem:
        return false;
    default:
        break;
    }
    if (!dialogs->IsNoBlockingDialogShown())
        return false;
    // The feedback dialog is built on its own and never becomes the factory's current type, so
    // its shown flag is asked as well: an alert must not cover the feedback question.
    return dialogs->GetCurrentDialogType() != DialogType::Feedback && !dialogs->IsDialogShown(DialogType::Feedback);
}

// "400" and "800" are accepted without looking at the call-in list. Any other code must equal a
// whole list entry once plus signs are dropped: "+1" matches "1" but not "12". An empty code is
// refused.
bool QBTController::IsSupportedDialInCountryCode(std::string countryCode) const
{
    if (countryCode == "400" || countryCode == "800")
        return true;
    if (countryCode.empty())
        return false;
    const std::wstring wanted = WithoutPlus(countryCode);
    for (const CallInNumber& entry : QBTAppData::GetInstance()->GetCallInNumberList()) {
        if (!entry.number.empty() && WithoutPlus(entry.number) == wanted)
            return true;
    }
    return false;
}

int QBTController::NotifyMeetingAlert(int flag, Bsx::CStringT topic, Bsx::CStringT time, Bsx::CStringT text)
{
    if (!m_service)
        return 0;
    return m_service->NotifyMeetingAlert(flag, std::wstring(topic), std::wstring(time), std::wstring(text));
}

void QBTController::SendFeedback(Bsx::CStringT rating, Bsx::CStringT report, Bsx::CStringT account)
{
    if (m_service)
        m_service->SendFeedback(std::wstring(rating), std::wstring(report), std::wstring(account));
}

int QBTController::SetScreenOrder(int command, int value1, int value2, int value3)
{
    if (!m_service)
        return 0;
    return m_service->SetScreenOrder(command, value1, value2, value3);
}

int QBTController::JoinScheduledMeeting(MeetingItem meeting)
{
    if (!m_service)
        return 0;
    return m_service->JoinScheduledMeeting(meeting);
}

// ----- Meeting, device and panel requests ------------------------------------------------------

void QBTController::SetCameraMoveSpeed(Bsx::CStringT cameraName, double speed)
{
    // Written as a negated comparison so that NaN is refused along with negative speeds; a plain
    // test for less than zero would let NaN through to the conversion below.
    if (!m_service || !(speed >= 0.0))
        return;
    // Brings the speed into 1 to 100: 0.4 becomes 1, 57.9 becomes 57 and 250 becomes 100. The
    // upper limit is tested before the cast, because converting a double too large for int is
    // undefined.
    int s = speed >= 100.0 ? 100 : static_cast<int>(std::trunc(speed));
    if (s <= 1)
        s = 1;
    QBTAppData* store = QBTAppData::GetInstance();
    const DeviceItem selected = QBTAppData::GetInstance()->GetSelectedCamera();
    // A refused request leaves both stored speeds alone: they must show what the cameras run at.
    if (cameraName.IsEmpty()) {
        if (m_service->SetCameraMoveSpeed(s) < 0)
            return;
        store->audioDeviceInfo.cameraMoveSpeed = s;
        if (store->contentCamera.name == selected.id)
            store->contentCamera.moveSpeed = s;
        return;
    }
    if (m_service->SetNamedCameraMoveSpeed(s, std::wstring(cameraName)) < 0)
        return;
    store->contentCamera.moveSpeed = s;
    // The argument is compared with the selected camera's id, so it must hold the id for the
    // general speed to follow. The content camera's speed is set for any accepted name.
    if (Bsx::Utf8ToWide(selected.id) == std::wstring(cameraName))
        store->audioDeviceInfo.cameraMoveSpeed = s;
}

int QBTController::SetClosedCaptionSettings(bool on, int fontSizeLevel)
{
    if (!m_service)
        return -1;
    // Levels outside 0 to 2 are pulled to the nearer end: 5 becomes 2 and -1 becomes 0. The store
    // and the SDK both get this limited value. Without a service the store is not touched.
    const int level = fontSizeLevel > kMaxCaptionLevel ? kMaxCaptionLevel : (fontSizeLevel < 0 ? 0 : fontSizeLevel);
    QBTAppData::GetInstance()->closedCaption = ClosedCaptionState{on ? 1 : 0, level};
    return m_service->SetClosedCaptionSettings(on, level);
}

int QBTController::AnswerCombinedMicConfirm(int count, std::wstring deviceId, std::wstring deviceName,
                                            std::wstring deviceText)
{
    if (!m_service)
        return -1;
    return m_service->AnswerCombinedMicConfirm(count, std::move(deviceId), std::move(deviceName),
                                               std::move(deviceText));
}

void QBTController::AnswerCertificateTrust(bool trust)
{
    if (!m_service)
        return;
    // The certificate is read from the store when the answer is given, not handed in by the
    // caller, so the answer applies to whichever certificate is stored then. The one decision
    // fills both flags of the request.
    const CertificateInfo certificate = QBTAppData::GetInstance()->GetCertificateInfo();
    m_service->AnswerCertificateTrust(certificate, trust, trust);
}

int QBTController::ReportUIEvent(int value1, int value2, int value3, Bsx::CStringT text)
{
    if (!m_service)
        return 0;
    return m_service->ReportUIEvent(value1, value2, value3, std::wstring(text));
}

int QBTController::SetMeetingWideOption(bool on)
{
    if (!m_service)
        return 0;
    return m_service->SetMeetingWideOption(on);
}

int QBTController::AdmitFromWaitingRoom(const std::vector<int32_t>& userIds, bool admit)
{
    if (!m_service)
        return 0;
    return m_service->AdmitFromWaitingRoom(userIds, admit);
}

int QBTController::SelectDisplaySource(int screen, int source, bool flag)
{
    if (!m_service)
        return 0;
    return m_service->SelectDisplaySource(screen, source, flag);
}

int QBTController::ReleaseReservation(MeetingItem meeting)
{
    if (!m_service)
        return 0;
    return m_service->ReleaseReservation(meeting);
}

int QBTController::ReserveMeeting(MeetingItem meeting)
{
    if (!m_service)
        return 0;
    return m_service->ReserveMeeting(meeting);
}

int QBTController::ReleaseReservationSeries(MeetingItem meeting)
{
    if (!m_service)
        return 0;
    return m_service->ReleaseReservationSeries(meeting);
}

int QBTController::ReleaseReservationOccurrence(MeetingItem meeting)
{
    if (!m_service)
        return 0;
    return m_service->ReleaseReservationOccurrence(meeting);
}

void QBTController::ChangeLockPasscode(const Bsx::CStringT& currentPasscode, const Bsx::CStringT& newPasscode)
{
    // Nothing is returned, so the caller cannot tell from this call whether the passcode was
    // changed or whether there was a service at all.
    if (m_service)
        m_service->ChangeLockPasscode(std::wstring(currentPasscode), std::wstring(newPasscode));
}
