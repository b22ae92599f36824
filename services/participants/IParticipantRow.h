#pragma once

// The rows of the participant list as the participant store fills them. The store owns these
// interfaces; the list's row controls implement them and are made through the factory that the
// program registers at start-up, so the store reaches no page of its own.

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <functional>
#include <string>

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
} // namespace DuiLib

// One participant's row: its name, initials or picture. The control belongs to the list it is
// added to; the store never deletes it.
class IParticipantRow {
public:
    // The list element itself, to add to and remove from the list.
    [[nodiscard]] virtual DuiLib::CControlUI* GetControl() = 0;
    virtual void SetParticipant(const ParticipantRecord& record) = 0;
    // The participant of a row out of view: a row may keep the record and show it only when it
    // first comes into view.
    virtual void KeepParticipant(const ParticipantRecord& record) { SetParticipant(record); }
    // A local picture file; an empty path shows the initials again.
    virtual void SetAvatarImage(const std::wstring& path) = 0;
    virtual void UpdateAvatar() = 0;
    // Shows nothing: a padding row, or a row past the participants that are shown.
    virtual void Clear() = 0;
    [[nodiscard]] virtual int32_t GetUserId() const = 0;
    [[nodiscard]] bool IsEmptyRow() const { return GetUserId() == 0; }
    [[nodiscard]] virtual const std::wstring& GetAvatarPath() const = 0;
    [[nodiscard]] virtual std::wstring GetNameText() const = 0;

protected:
    virtual ~IParticipantRow() = default;
};

// A section header of a room that admits people from the waiting room: a title and an admit-all
// button.
class IParticipantsHeaderRow {
public:
    [[nodiscard]] virtual DuiLib::CControlUI* GetControl() = 0;
    virtual void SetTitle(const std::wstring& text) = 0;
    [[nodiscard]] virtual std::wstring GetTitle() const = 0;
    virtual void SetButtonVisible(bool visible) = 0;
    [[nodiscard]] virtual bool IsButtonVisible() const = 0;

protected:
    virtual ~IParticipantsHeaderRow() = default;
};

// The store is the sink of the headers' buttons; what the button does is the participants page's.
class IParticipantsSubTitleItemSink {
public:
    virtual void OnSubTitleButtonClick(DuiLib::CControlUI* header) = 0;

protected:
    virtual ~IParticipantsSubTitleItemSink() = default;
};

// How the store makes new rows for the list it was given.
struct ParticipantRowFactory {
    std::function<IParticipantRow*(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* ownerPage)> makeRow;
    std::function<IParticipantsHeaderRow*(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* list,
                                          IParticipantsSubTitleItemSink* sink)>
        makeHeader;
};
