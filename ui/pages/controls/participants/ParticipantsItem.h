#pragma once

// The rows of the participant list that the participant store fills: one row per participant
// (name, initials or picture) and the section headers of a room that admits people from the
// waiting room (title and an admit-all button).

#include "duilib/UIButton.h"
#include "duilib/UILabel.h"
#include "duilib/UIList.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>

class ParticipantsItem : public DuiLib::CListContainerElementUI {
public:
    ParticipantsItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* ownerPage);

    void SetParticipant(const ParticipantRecord& record);
    // A local picture file; an empty path shows the initials again.
    void SetAvatarImage(const std::wstring& path);
    void UpdateAvatar();
    // Shows nothing: a padding row, or a row past the participants that are shown.
    void Clear();

    [[nodiscard]] int32_t GetUserId() const { return m_userId; }
    [[nodiscard]] bool IsEmptyRow() const { return m_userId == 0; }
    [[nodiscard]] const std::wstring& GetAvatarPath() const { return m_avatarPath; }
    [[nodiscard]] std::wstring GetNameText() const;
    [[nodiscard]] DuiLib::CControlUI* GetOwnerPage() const { return m_ownerPage; }

    [[nodiscard]] static std::wstring InitialsOf(const std::wstring& name);

private:
    DuiLib::CControlUI* m_ownerPage;
    DuiLib::CLabelUI* m_avatar;
    DuiLib::CLabelUI* m_name;
    int32_t m_userId{0};
    std::wstring m_avatarPath;
    std::wstring m_initials;
};

// The store is the sink of the headers' buttons; what the button does is the participants page's.
class IParticipantsSubTitleItemSink {
public:
    virtual void OnSubTitleButtonClick(DuiLib::CControlUI* header) = 0;

protected:
    virtual ~IParticipantsSubTitleItemSink() = default;
};

class ParticipantsSubTitleItem : public DuiLib::CListContainerElementUI {
public:
    ParticipantsSubTitleItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* list,
                             IParticipantsSubTitleItemSink* sink);

    void SetTitle(const std::wstring& text);
    [[nodiscard]] std::wstring GetTitle() const;
    void SetButtonVisible(bool visible);
    [[nodiscard]] bool IsButtonVisible() const;

private:
    DuiLib::CLabelUI* m_title;
    DuiLib::CButtonUI* m_button;
    IParticipantsSubTitleItemSink* m_sink;
};
