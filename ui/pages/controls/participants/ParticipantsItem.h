#pragma once

// The rows of the participants list that the participants panel fills (layouts 116 and 187): one
// row per participant (picture or initials bubble, name, role, spotlight, status icons, and for a
// waiting participant Admit and Remove) and the section headers of a room that admits people
// from the waiting room (title and Admit All). A row decides a tap itself and reports it to its
// sink, the participants dialog.

#include "duilib/UIButton.h"
#include "duilib/UILabel.h"
#include "duilib/UIList.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/ListRowTap.h"

#include <cstdint>
#include <string>

class CAvatarUI;
class ParticipantsItem;

namespace DuiLib {
class CPaintManagerUI;
} // namespace DuiLib

// What a participant row reports: it was tapped (or activated by a screen reader).
class IParticipantsItemSink {
public:
    virtual void OnParticipantsItemClick(ParticipantsItem* row) = 0;

protected:
    virtual ~IParticipantsItemSink() = default;
};

// What a section header reports: its admit-all button was tapped (after the room was asked).
class IParticipantsSubTitleItemSink {
public:
    virtual void OnSubTitleButtonClick(DuiLib::CControlUI* header) = 0;

protected:
    virtual ~IParticipantsSubTitleItemSink() = default;
};

class ParticipantsItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr UINT kLayoutId = 116;
    static constexpr int kNameMaxWidth = 550;
    static constexpr DWORD kSpotlightColor = 0xfff07d46;
    static constexpr DWORD kNameColor = 0xff000000;
    static constexpr DWORD kRoleColor = 0xff7d8385;

    // The owner page is the row's sink when it implements IParticipantsItemSink.
    ParticipantsItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* ownerPage);

    // The width a row may fill (the participants dialog's width); names are fitted into it.
    static void SetRowWidth(int width) { s_rowWidth = width; }

    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;

    [[nodiscard]] DuiLib::CControlUI* GetControl() { return this; }
    void SetParticipant(const ParticipantRecord& record);
    // Kept until the row is first painted (or filled in view): a row out of view has no controls.
    void KeepParticipant(const ParticipantRecord& record);
    bool DoPaint(cairo_t* cr, const RECT& rcPaint) override;
    // A local picture file; an empty path shows the initials again.
    void SetAvatarImage(const std::wstring& path);
    // Empties the row.
    void UpdateAvatar();
    // Shows nothing: a padding row, or a row past the participants that are shown.
    void Clear() { UpdateAvatar(); }

    [[nodiscard]] int32_t GetUserId() const { return m_userId; }
    [[nodiscard]] bool IsEmptyRow() const { return GetUserId() == 0; }
    [[nodiscard]] const std::wstring& GetAvatarPath() const { return m_avatarPath; }
    [[nodiscard]] std::wstring GetNameText() const;
    void SetSink(IParticipantsItemSink* sink) { m_sink = sink; }

    // The initials bubble's colour of a user id: the code units of its decimal text summed, mod 8.
    [[nodiscard]] static DWORD GetAvatarColor(int32_t userId);
    // The role text's string id (0: no role) of a record.
    [[nodiscard]] static UINT RoleStringId(const ParticipantRecord& record);
    // The name label's width: its measured width, or what is left of the row beside the rest.
    [[nodiscard]] static int FitNameWidth(int rowWidth, int usedWidth, int textWidth);

private:
    // Builds the row's controls from its layout once, and shows what it was given before.
    void EnsureBuilt();
    void UpdateStatus(const ParticipantRecord& record);
    void UpdateAvatarFromRecord(const ParticipantRecord& record);
    void UpdateRole(const ParticipantRecord& record);
    void UpdateIcons(const ParticipantRecord& record);
    void UpdateSpotlight(const ParticipantRecord& record);
    void UpdateNameWidth(const ParticipantRecord& record);
    void UpdateAdmitRemoveButtons(const ParticipantRecord& record);
    void UpdateAccessibleName(const ParticipantRecord& record);
    bool OnItemNotify(DuiLib::TNotifyUI* msg);
    bool OnAdmitClick(DuiLib::TNotifyUI* msg);
    bool OnRemoveClick(DuiLib::TNotifyUI* msg);
    void ReportTap();

    DuiLib::CPaintManagerUI* m_paintManager;
    DuiLib::CControlUI* m_ownerPage;
    bool m_built{false};
    bool m_hasKept{false};
    ParticipantRecord m_kept;
    IParticipantsItemSink* m_sink{nullptr};
    DuiLib::CContainerUI* m_panel{nullptr};
    CAvatarUI* m_avatar{nullptr};
    DuiLib::CLabelUI* m_name{nullptr};
    DuiLib::CLabelUI* m_role{nullptr};
    DuiLib::CLabelUI* m_spotlight{nullptr};
    DuiLib::CControlUI* m_ccStatus{nullptr};
    DuiLib::CControlUI* m_handStatus{nullptr};
    DuiLib::CControlUI* m_pinStatus{nullptr};
    DuiLib::CControlUI* m_videoStatus{nullptr};
    DuiLib::CControlUI* m_audioStatus{nullptr};
    DuiLib::CButtonUI* m_admit{nullptr};
    DuiLib::CButtonUI* m_remove{nullptr};
    int32_t m_userId{0};
    std::wstring m_avatarPath;
    std::wstring m_nameText;
    // A label's measured width, kept while its text, font and scale stay: every participant event
    // refills the rows in view, and measuring their texts was most of that.
    struct MeasuredText {
        std::wstring text;
        int font{-1};
        double scale{0.0};
        int width{0};
        int WidthOf(DuiLib::CLabelUI& label);
    };
    MeasuredText m_nameMeasure;
    MeasuredText m_roleMeasure;
    MeasuredText m_spotlightMeasure;
    list_rows::RowTap m_tap;
    static int s_rowWidth;
};

// A section header of a room that admits people from the waiting room: a title and an admit-all
// button.
class ParticipantsSubTitleItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr UINT kLayoutId = 187;

    ParticipantsSubTitleItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* list,
                             IParticipantsSubTitleItemSink* sink);

    void DoInit() override;
    [[nodiscard]] DuiLib::CControlUI* GetControl() { return this; }
    void SetTitle(const std::wstring& text);
    [[nodiscard]] std::wstring GetTitle() const;
    void SetButtonVisible(bool visible);
    [[nodiscard]] bool IsButtonVisible() const;

private:
    bool OnAdmitAllClick(DuiLib::TNotifyUI* msg);

    DuiLib::CLabelUI* m_title{nullptr};
    DuiLib::CButtonUI* m_button{nullptr};
    IParticipantsSubTitleItemSink* m_sink;
    // Kept until DoInit finds the controls (the list sets them right after adding the row).
    std::wstring m_titleText;
    bool m_buttonVisible{false};
};
