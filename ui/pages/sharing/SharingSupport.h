#pragma once

// Small helpers the sharing and inviting pages share: control lookup, texts by id, the
// three-label split sentences, the few meeting and sign-in fields they read, and a deferred
// call for a page that removes or closes itself from inside its own handler.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"

class IQBTAppService;

namespace sharing {

[[nodiscard]] std::wstring Text(unsigned int id);
void SetTextOf(DuiLib::CControlUI* control, unsigned int id);
void SetAccOf(DuiLib::CControlUI* control, unsigned int id);
void SetAccText(DuiLib::CControlUI* control, const std::wstring& name);
void Show(DuiLib::CControlUI* control, bool visible);
[[nodiscard]] std::wstring Wide(const std::string& utf8);
// The resource text with its one "%s" (or "%d") replaced by the value.
[[nodiscard]] std::wstring Format(unsigned int id, const std::wstring& value);

// The stretches before, between and after the marker's occurrences; a marker at the very end
// gives no empty last piece; an empty text or marker gives none.
[[nodiscard]] std::vector<std::wstring> SplitAt(const std::wstring& text, const std::wstring& marker);
// A sentence with one emphasised part in three labels; nothing unless all three exist.
void FillSplitSentence(DuiLib::CControlUI* first, DuiLib::CControlUI* middle, DuiLib::CControlUI* last,
                       const std::wstring& sentence, const std::wstring& marker, const std::wstring& middleText);

// The meeting record's fields these pages read (the record's layout is the SDK's).
// The passcode: empty when the record has none ("(null)" is how the room says none).
[[nodiscard]] std::string MeetingPasscode(const MeetingInfo& meeting);
[[nodiscard]] int32_t MeetingParticipantId(const MeetingInfo& meeting);
// The telephony provider's items: titles and values side by side.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> TelephonyItems(const MeetingInfo& meeting);
void SetMeetingPasscode(MeetingInfo& meeting, std::string passcode);
void SetMeetingParticipantId(MeetingInfo& meeting, int32_t id);
void SetTelephonyItems(MeetingInfo& meeting, const std::vector<std::pair<std::string, std::string>>& items);

// The sign-in record's switch that hides local sharing. The one that hides the meeting start and
// the phone button is the calling-tabs flag the main page reads (HomeLoginFields).
[[nodiscard]] bool HidesLocalSharing(const LoginInfo& info);
void SetHidesLocalSharing(LoginInfo& info, bool hidesLocalSharing);

[[nodiscard]] uint8_t CapabilityByte(int index);
[[nodiscard]] bool IsRoomHostOrCoHost();
[[nodiscard]] IQBTAppService* Service();
// The room's name as the share instructions show it: the sign-in record's, else the room's own.
[[nodiscard]] std::wstring ShareRoomName();
// The key spelled out for a screen reader: a "," after every character.
[[nodiscard]] std::wstring SpelledForReader(const std::wstring& key);

// The main window's rectangle (high-DPI scaled); the main paint manager's client area without
// a window (tests).
[[nodiscard]] RECT MainWindowRect();

// The room-system pages' twelve key-pad keys (One ... Nine, Star, Zero, Pound), each with its
// key as accessible name, and the texts both pages give the controls they share.
[[nodiscard]] std::vector<DuiLib::CButtonUI*> FindRoomSystemKeys(DuiLib::CContainerUI* root);
void SetRoomSystemTexts(DuiLib::CContainerUI* root);

// The controls the invite page's room-system tab and the call-a-room-system dialog share, found
// by their common names, and the steps both take with them.
struct RoomSystemControls {
    DuiLib::CControlUI* title = nullptr;
    DuiLib::CLabelUI* status = nullptr;
    DuiLib::CControlUI* callPanel = nullptr;
    DuiLib::CRichEditUI* edit = nullptr;
    DuiLib::CControlUI* switchLayout = nullptr;
    DuiLib::CButtonUI* h323 = nullptr;
    DuiLib::CButtonUI* sip = nullptr;
    DuiLib::CButtonUI* call = nullptr;
    DuiLib::CControlUI* connectedPanel = nullptr;
    DuiLib::CControlUI* showKeypad = nullptr;
    DuiLib::CControlUI* disconnect = nullptr;
    DuiLib::CControlUI* done = nullptr;
    DuiLib::CControlUI* keypadPanel = nullptr;
    DuiLib::CControlUI* keyboardHide = nullptr;
    std::vector<DuiLib::CButtonUI*> keys;

    // Finds the controls and the keys (with their accessible names) and gives them their texts.
    void Find(DuiLib::CContainerUI* root);
    // Exactly one of the call (0), connected (1) and key-pad (2) panels is visible.
    void ShowPanel(int mode) const;
    // The status label shows the text in the colour; it is a tab stop only while it says
    // something, and a screen reader is taken to it when focus is asked for and it does.
    void ShowStatus(const std::wstring& text, DWORD colour, bool focus) const;
    // A key-pad key's click: its key goes to the room system as a tone (nothing without one).
    static void SendKey(const DuiLib::TNotifyUI* msg, int userId);
};

// Runs fn on a later loop turn unless the token's owner is gone by then.
void RunLater(const std::shared_ptr<bool>& alive, std::function<void()> fn);

} // namespace sharing
