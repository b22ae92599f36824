#pragma once

// The rows of the participant list that the participant store fills: one row per participant
// (name, initials or picture) and the section headers of a room that admits people from the
// waiting room (title and an admit-all button).

#include "duilib/UIButton.h"
#include "duilib/UILabel.h"
#include "duilib/UIList.h"
#include "qbt_sdk/QBTRecords.h"
#include "services/participants/IParticipantRow.h"

#include <cstdint>
#include <string>

class ParticipantsItem : public DuiLib::CListContainerElementUI, public IParticipantRow {
public:
    ParticipantsItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* ownerPage);

    // The participant store's rows are these (registered at start-up).
    [[nodiscard]] static ParticipantRowFactory RowFactory();

    [[nodiscard]] DuiLib::CControlUI* GetControl() override { return this; }
    void SetParticipant(const ParticipantRecord& record) override;
    void SetAvatarImage(const std::wstring& path) override;
    void UpdateAvatar() override;
    void Clear() override;

    [[nodiscard]] int32_t GetUserId() const override { return m_userId; }
    [[nodiscard]] const std::wstring& GetAvatarPath() const override { return m_avatarPath; }
    [[nodiscard]] std::wstring GetNameText() const override;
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

class ParticipantsSubTitleItem : public DuiLib::CListContainerElementUI, public IParticipantsHeaderRow {
public:
    ParticipantsSubTitleItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* list,
                             IParticipantsSubTitleItemSink* sink);

    [[nodiscard]] DuiLib::CControlUI* GetControl() override { return this; }
    void SetTitle(const std::wstring& text) override;
    [[nodiscard]] std::wstring GetTitle() const override;
    void SetButtonVisible(bool visible) override;
    [[nodiscard]] bool IsButtonVisible() const override;

private:
    DuiLib::CLabelUI* m_title;
    DuiLib::CButtonUI* m_button;
    IParticipantsSubTitleItemSink* m_sink;
};
