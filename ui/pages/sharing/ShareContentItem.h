#pragma once

// One share source in the list of one room display: built in code (no layout), it shows the
// source's name with a tick when chosen, and asks the room to show its source on the owner's
// display when it is chosen. A tap (the finger lifted within 3 pixels of where it went down and
// never off the row) lets the owner decide first whether the choice needs a confirmation; a drag
// scrolls the list instead. A choice that comes any other way (keyboard, a list selection) is
// handed to the owner the same way, never sent as confirmed on its own.
//
// Self-contained: the owner is anything that implements IShareContentItemOwner.

#include <string>

#include "duilib/UIlib.h"

class ShareContentItem;

class IShareContentItemOwner {
public:
    // The display this row's list belongs to.
    [[nodiscard]] virtual int GetDisplayNumber() const = 0;
    // A row that is not selected yet was chosen. The owner answers with ShareContentItem::Decide
    // (now or once its confirmation is answered), or with ShareContentItem::Withdraw.
    virtual void OnSourceItemSelected(ShareContentItem* item) = 0;

protected:
    virtual ~IShareContentItemOwner() = default;
};

class ShareContentItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr int kWidth = 187;
    static constexpr int kHeight = 48;
    static constexpr int kTapSlop = 3;
    // How the pending choice was decided.
    static constexpr int kUndecided = 0;
    static constexpr int kNoConfirmationNeeded = 1;
    static constexpr int kConfirmed = 2;

    ShareContentItem(IShareContentItemOwner* owner, int sourceId, std::string sourceName);

    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    bool Select(bool select = true, bool sendNotify = true) override;

    // The owner decided: the row is selected through its list and the room is asked.
    void Decide(int requestMode);
    // The owner refused (a cancelled confirmation): the row stays as it was.
    void Withdraw();
    // The owner shows the current state: a selection that sends nothing.
    void SetSelectingQuietly(bool quietly) { m_selectingQuietly = quietly; }

    [[nodiscard]] int GetSourceId() const { return m_sourceId; }
    [[nodiscard]] const std::string& GetSourceName() const { return m_sourceName; }
    [[nodiscard]] bool IsAwaitingOwner() const { return m_awaitingOwner; }
    [[nodiscard]] int GetRequestMode() const { return m_requestMode; }
    [[nodiscard]] DuiLib::CControlUI* GetSelectedMark() const { return m_selectedMark; }
    [[nodiscard]] DuiLib::CControlUI* GetSeparator() const { return m_separator; }

private:
    void ApplyLook(bool select);

    std::string m_sourceName;
    int m_sourceId = 0;
    bool m_awaitingOwner = false;
    bool m_selectingQuietly = false;
    int m_requestMode = kUndecided;
    IShareContentItemOwner* m_owner = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
    DuiLib::CLabelUI* m_label = nullptr;
    DuiLib::CControlUI* m_selectedMark = nullptr;
    bool m_leftRow = false;
    POINT m_press{0, 0};
};
