// The call page's key pad and its dialling in to another service's meeting, mute and the speaker
// volume.
#include <algorithm>
#include <cmath>

#include "bsx/Logging.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "duilib/render/UIRender.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/InCall.h"

namespace {

namespace K = QBTKeyConstants;

// One row of the key pad: the control's name in the layout, the key it sends, and the string id a
// screen reader announces. For digits accessibleName is 0, because the character in key can be
// read out as it is.
struct InCallKeysKeyName {
    const wchar_t* control;
    const wchar_t* key;
    UINT accessibleName; // 0: the key itself
};
// In the order the keys are collected: one to nine, zero, star, pound.
constexpr InCallKeysKeyName kInCallKeysKeys[] = {
    {L"InCall_One_Button", L"1", 0},           {L"InCall_Two_Button", L"2", 0},
    {L"InCall_Three_Button", L"3", 0},         {L"InCall_Four_Button", L"4", 0},
    {L"InCall_Five_Button", L"5", 0},          {L"InCall_Six_Button", L"6", 0},
    {L"InCall_Seven_Button", L"7", 0},         {L"InCall_Eight_Button", L"8", 0},
    {L"InCall_Nine_Button", L"9", 0},          {L"InCall_Zero_Button", L"0", 0},
    {L"InCall_Star_Button", L"*", str::kStar}, {L"InCall_Pound_Button", L"#", str::kPound},
};
// Must stay the position of the pound row in kInCallKeysKeys. StartAutoDial uses it for the two
// closing pounds without going through KeyIndex, so reordering the table means changing it too.
constexpr size_t kPoundIndex = 11;

// The corners keep 12 rows at the top and 13 at the bottom of the 26 high image, which leaves one
// row to stretch. The filled part has a cap of 5 on its left and none on its right, unlike the
// background, which has both.
constexpr const wchar_t* kInCallKeysSliderFore =
    L"res='slider_fg.png' restype='REVIRADAVAZ' source='0,0,26,26' corner='5,12,0,13'";
constexpr const wchar_t* kInCallKeysSliderBack =
    L"res='slider_bg.png' restype='REVIRADAVAZ' source='0,0,80,26' corner='5,12,5,13'";
constexpr const wchar_t* kInCallKeysThumb = L"res='Phone_thumb_enable.png' restype='REVIRADAVAZ' source='0,0,26,26'";
constexpr const wchar_t* kInCallKeysThumbOff = L"res='slider_thumb.png' restype='REVIRADAVAZ' source='0,0,26,26'";
constexpr const wchar_t* kIncrease =
    L"res='inMeetingIncreaseVolume.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
constexpr const wchar_t* kDecrease =
    L"res='inMeetingDecreaseVolume.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
// Appended to a finished image string, so the leading space is needed to separate it from the
// attribute before it.
constexpr const wchar_t* kFade = L" fade='80'";

bool IsKeypadKey(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'*' || c == L'#';
}

// Turns a key into its place in m_keys: '1' gives 0, '9' gives 8, '0' gives 9, star 10 and pound
// 11. Call it only for characters that IsKeypadKey accepts, since 'A' would give 16, past the
// twelve entries.
size_t KeyIndex(wchar_t c)
{
    if (c == L'*')
        return 10;
    if (c == L'#')
        return kPoundIndex;
    return c == L'0' ? 9 : static_cast<size_t>(c - L'1');
}

} // namespace

// ----- Key pad ---------------------------------------------------------------------------------

void InCall::SetUpKeypad()
{
    m_keys.clear();
    for (const InCallKeysKeyName& name : kInCallKeysKeys) {
        auto* button = Find<DuiLib::CButtonUI>(name.control);
        // A button the layout lacks is stored as null instead of being left out. That keeps the
        // list the same length and order as the table, which KeyIndex and kPoundIndex rely on.
        m_keys.push_back(button);
        if (!button)
            continue;
        // OnAutoDialTimer reads the key back from here, so a dialled button sends the same text
        // that its row in the table holds.
        button->SetUserData(name.key);
        button->SetAccessibleName(name.accessibleName ? std::wstring(LoadStringFromRes(name.accessibleName))
                                                      : std::wstring(name.key));
        DuiLib::OnClick(button, this, &InCall::OnNotify);
        button->OnEvent += DuiLib::MakeDelegate(this, &InCall::OnKeypadButtonEvent);
    }
}

// Watches the buttons' events for the auto-dial timer only. Returning true lets the button go on
// to handle the event itself, so hover, press and focus keep working.
bool InCall::OnKeypadButtonEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_TIMER && event->wParam == kAutoDialTimerId)
        OnAutoDialTimer(static_cast<DuiLib::CButtonUI*>(event->pSender));
    return true;
}

void InCall::SendKey(const std::wstring& key)
{
    if (key.empty())
        return;
    // Each key is added with a space before it, so 1 followed by 2 is shown as " 1 2". In the
    // sharing variant the whole string is also stored, which is where RestoreTypedDigits picks it
    // up.
    m_typedDigits += L" " + key;
    if (m_sharingVariant)
        QBTAppData::GetInstance()->SetStringValue(K::Key_InCallLastInput, m_typedDigits);
    ShowTypedDigits();
    // A phone call takes the tone once, with user id 0. Other meeting types send it to each callee
    // in turn, so with no callees the key is shown but no tone goes out.
    if (MeetingType() == kMeetingTypePhoneCall) {
        (void)QBTController::GetInstance()->SendDTMFImp(key, 0);
    } else {
        for (const ParticipantRecord& callee : m_callees)
            (void)QBTController::GetInstance()->SendDTMFImp(key, callee.userId);
    }
    UpdateView();
}

int InCall::MeasureInput(const std::wstring& text, int font) const
{
    // Without a paint manager or input field there is nothing to measure with, so a character
    // counts as two thirds of the font number: 12 characters at 30 give 240. Multiplying before
    // dividing keeps the rounding to a single step.
    if (!m_paintManager || !m_input)
        return static_cast<int>(text.size()) * font * 2 / 3;
    return DuiLib::CRenderEngine::MeasureText(text, m_paintManager->GetFont(font), m_input->GetTextStyle(), 0, 1.0).cx;
}

// Steps the font down until the text and its margin fit the field. A result below
// kInputSmallestWholeFont is a signal and not just a size: it tells ShowTypedDigits that the text
// has to be cut.
int InCall::FitFont(const std::wstring& text) const
{
    int font = kInputFirstFont;
    while (MeasureInput(text, font) + kInputMargin > kInputWidth && font >= kInputSmallestWholeFont)
        font -= kInputFontStep;
    return font;
}

std::wstring InCall::TrimToFit(const std::wstring& text) const
{
    // One step below the smallest whole font, which is where FitFont stops when it gives up. The
    // two agree only while kInputFirstFont lies a whole number of steps above
    // kInputSmallestWholeFont.
    const int font = kInputSmallestWholeFont - kInputFontStep;
    std::wstring rest = text;
    // The tail is shown after "...", which takes its own room.
    while (!rest.empty() && MeasureInput(L"..." + rest, font) + kInputMargin > kInputWidth)
        rest.erase(0, 1);
    return rest;
}

void InCall::ShowTypedDigits()
{
    if (!m_input)
        return;
    const int font = FitFont(m_typedDigits);
    m_input->SetFont(font);
    m_input->SetText(font >= kInputSmallestWholeFont ? m_typedDigits : L"..." + TrimToFit(m_typedDigits));
}

void InCall::RestoreTypedDigits()
{
    if (!m_input)
        return;
    // Replaces what this page holds with the stored string, then displays it without sending a
    // tone.
    m_typedDigits = std::wstring(QBTAppData::GetInstance()->GetStringValue(K::Key_InCallLastInput));
    ShowTypedDigits();
}

// ----- Dialling in to another service's meeting ------------------------------------------------

void InCall::StartAutoDial()
{
    if (!m_autoDial || m_autoDial->first.IsEmpty() || !m_paintManager)
        return;
    SetLabel(m_phoneNumber, L"");
    if (m_audioMeetingNumber) {
        m_audioMeetingNumber->SetVisible(true);
        SetLabel(m_audioMeetingNumber, m_dialUserName);
    }
    // A sequence still running is stopped first, so that two of them cannot mix their keys.
    // SetUpKeypad must have filled m_keys before the lookups below.
    KillAutoDialTimers();
    m_autoDialQueue.clear();
    const std::wstring sequence(m_autoDial->first);
    for (wchar_t c : sequence) {
        if (!IsKeypadKey(c)) {
            // The sequence is a meeting's number: the log says a key was skipped, not which.
            QBT_LOG(2) << "[WinQBT]"
                       << "Unknown dtmf key skipped";
            continue;
        }
        m_autoDialQueue.emplace_back(m_keys[KeyIndex(c)], kAutoDialKeyMs);
    }
    // Two pounds close each sequence, with their own delays. A number of "12" therefore queues 1,
    // 2, # and #, and each delay is the wait before its own key is sent.
    m_autoDialQueue.emplace_back(m_keys[kPoundIndex], kAutoDialFirstPoundMs);
    m_autoDialQueue.emplace_back(m_keys[kPoundIndex], kAutoDialSecondPoundMs);
    ArmNextAutoDialKey();
}

void InCall::ArmNextAutoDialKey()
{
    while (!m_autoDialQueue.empty()) {
        // Copied out of the queue, because pop_front destroys the entry and a reference to it
        // would dangle.
        const auto [button, delay] = m_autoDialQueue.front();
        m_autoDialQueue.pop_front();
        // A key the layout lacks cannot be dialled: the next one follows.
        if (!button)
            continue;
        m_autoDialButton = button;
        m_paintManager->SetTimer(button, kAutoDialTimerId, delay);
        return;
    }
    // The queue has run out: the page changes to its final texts and the dialled digits are
    // cleared from the field and from m_typedDigits, so that keys typed later start afresh.
    m_autoDialButton = nullptr;
    ShowAutoDialTexts();
    if (m_input)
        m_input->SetText(L"");
    m_typedDigits.clear();
}

void InCall::OnAutoDialTimer(DuiLib::CButtonUI* button)
{
    if (!button || !m_paintManager)
        return;
    // The timer would repeat, so it is stopped before anything else. This also has to come before
    // ArmNextAutoDialKey, which sets a timer on the same button when a key occurs twice running,
    // as the closing pounds do.
    m_paintManager->KillTimer(button);
    // Only the button armed last may send. A timer event left over from a cancelled sequence finds
    // m_autoDialButton changed or null and is dropped.
    if (button != m_autoDialButton || !m_autoDial)
        return;
    SendKey(button->GetUserData());
    SetLabel(m_phoneNumber, std::wstring(m_autoDial->first) + L"##");
    SetLabel(m_audioMeetingNumber, m_calleeName);
    ArmNextAutoDialKey();
}

// Cancels the sequence: the timers of all the keys are stopped, and the armed button and queue are
// cleared so that a late timer event has nothing to continue.
void InCall::KillAutoDialTimers()
{
    if (m_paintManager)
        for (DuiLib::CButtonUI* key : m_keys)
            if (key)
                m_paintManager->KillTimer(key);
    m_autoDialButton = nullptr;
    m_autoDialQueue.clear();
}

void InCall::ShowAutoDialTexts()
{
    if (!m_autoDial)
        return;
    if (m_keypadButton)
        m_keypadButton->SetEnabled(true);
    if (m_audioMeetingNumber) {
        m_audioMeetingNumber->SetVisible(true);
        SetLabel(m_audioMeetingNumber, std::wstring(m_autoDial->second));
    }
    for (DuiLib::CLabelUI* label : {m_phoneNumber, m_keypadPhone})
        if (label) {
            label->SetVisible(true);
            SetLabel(label, std::wstring(m_autoDial->third));
        }
}

// ----- Mute ------------------------------------------------------------------------------------

void InCall::OnMuteChanged()
{
    if (!m_mute)
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    QBTController* controller = QBTController::GetInstance();
    // Before audio connects the button's own selection is the choice, and it is written to the
    // store so that UpdateMuteOption draws it. Once there is audio, the opposite of the stored
    // state is requested instead.
    if (store->meetingAudioStatus.audioState == ToInt(MeetingAudioState::NoAudio)) {
        // No audio yet: the choice is kept and applied once the audio connects.
        m_wantedMute = m_mute->IsSelected();
        controller->SetAudioMuted(m_wantedMute);
        store->meetingAudioStatus = MeetingAudioStatus{ToInt(MeetingAudioState::NoAudio), m_wantedMute};
    } else {
        controller->SetAudioMuted(!store->meetingAudioStatus.muted);
    }
    UpdateMuteOption();
}

void InCall::OnAudioStatus()
{
    const MeetingAudioStatus status = QBTAppData::GetInstance()->meetingAudioStatus;
    if (MeetingType() != kMeetingTypeOrdinary && status.audioState != ToInt(MeetingAudioState::NoAudio) &&
        m_muteChoicePending) {
        // The kept choice is applied once, at the first status with audio. The flag drops before
        // the controller is called, so a status arriving in response cannot apply it again. With
        // m_wantedMute true and status.muted false, a mute is sent.
        m_muteChoicePending = false;
        if (m_wantedMute != status.muted)
            QBTController::GetInstance()->SetAudioMuted(m_wantedMute);
    }
    UpdateMuteOption();
}

void InCall::UpdateMuteOption()
{
    page_kit::ShowMuteToggle(m_mute, QBTAppData::GetInstance()->meetingAudioStatus.muted);
}

// ----- Speaker volume --------------------------------------------------------------------------

int InCall::VolumeToSlider(float volume, int sliderMax)
{
    // Clamping first keeps the result between 0 and sliderMax whatever the device reports. Half of
    // kMaxVolume on a slider of 255 gives 127.5, which is cut to 127.
    const float clamped = std::clamp(volume, 0.0f, static_cast<float>(kMaxVolume));
    return static_cast<int>(std::trunc(clamped / static_cast<float>(kMaxVolume) * static_cast<float>(sliderMax)));
}

int InCall::StepVolume(int volume, bool up)
{
    // The controller's volume steps, as the SIP call page takes them.
    const float level = static_cast<float>(volume);
    return static_cast<int>(up ? QBTController::SliderValueToVolume(level) : QBTController::VolumeToSliderValue(level));
}

void InCall::UpdateVolumeControls()
{
    QBTController* controller = QBTController::GetInstance();
    // The lock only selects the wording of the label. Whether the controls are enabled or faded
    // depends on CanAdjustVolume alone.
    const bool locked = controller->IsVolumeControlLocked();
    const bool adjustable = controller->CanAdjustVolume();
    const std::wstring fade = adjustable ? L"" : kFade;
    if (m_slider) {
        m_slider->SetEnabled(adjustable);
        m_slider->SetForeImage(kInCallKeysSliderFore + fade);
        m_slider->SetBkImage(kInCallKeysSliderBack + fade);
        const wchar_t* thumb = adjustable ? kInCallKeysThumb : kInCallKeysThumbOff;
        m_slider->SetThumbImage(thumb);
        m_slider->SetThumbHotImage(thumb);
        m_slider->SetThumbPushedImage(thumb);
    }
    if (m_volumeDown) {
        m_volumeDown->SetEnabled(adjustable);
        m_volumeDown->SetNormalImage(kDecrease + fade);
    }
    if (m_volumeUp) {
        m_volumeUp->SetEnabled(adjustable);
        m_volumeUp->SetNormalImage(kIncrease + fade);
    }
    if (m_lockedLabel) {
        m_lockedLabel->SetVisible(!adjustable);
        if (!adjustable)
            SetLabel(m_lockedLabel,
                     LoadStringFromRes(locked ? str::kTheVolumeIsLockedByYour : str::kTheVolumeCannotBeChangedOn));
    }
}

void InCall::UpdateVolumeSlider()
{
    if (m_slider)
        m_slider->SetValue(
            VolumeToSlider(QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume, m_slider->GetMaxValue()));
}

void InCall::OnVolumeChanged()
{
    if (!m_slider)
        return;
    // The slider runs over 0 to 255 (set up in DoInit), so its value is the room's volume.
    const int level = std::clamp(m_slider->GetValue(), 0, kMaxVolume);
    QBTController::GetInstance()->SetSpeakerVolume(0, level);
}

void InCall::OnVolumeStep(bool up)
{
    const int current = static_cast<int>(QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume);
    const int level = StepVolume(current, up);
    // The new level goes to the controller and straight to the slider, so the thumb moves without
    // waiting for a speaker volume update.
    QBTController::GetInstance()->SetSpeakerVolume(0, level);
    if (m_slider)
        m_slider->SetValue(VolumeToSlider(static_cast<float>(level), m_slider->GetMaxValue()));
}
