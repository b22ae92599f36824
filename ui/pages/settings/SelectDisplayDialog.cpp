/*
 * Lets the user pick which shared source each room screen shows and, where offered, whether the
 * screens show content only. The dialog reads the pin slots and puts one SelectDisplayScreenItem
 * into a container per screen; the item rebuilds its list of sources from the slot it is given. A
 * tapped row comes back to its item, which lets the row decide at once or first opens a
 * confirmation dialog, whose answer returns as a notification. Room changes also arrive as
 * notifications and redraw the screens from the stores while the dialog is visible.
 */
#include "ui/pages/settings/SelectDisplayDialog.h"

#include <algorithm>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

constexpr int kSelectDisplayLayoutGallery = 1;
constexpr int kSelectDisplayLayoutSpeaker = 2;
constexpr int kSelectDisplayLayoutThumbnail = 3;
constexpr int kSelectDisplayLayoutContentOnly = 4;

// The video-layout flags by their place in the room's record.
constexpr std::size_t kSelectDisplayGalleryCurrent = 1;
constexpr std::size_t kSelectDisplayThumbnailCurrent = 2;
constexpr std::size_t kSelectDisplayContentOnlyAvailable = 5;
constexpr std::size_t kSelectDisplayContentOnlyCurrent = 6;

IQBTAppService* SelectDisplayService()
{
    return QBTController::GetInstance()->GetService();
}

// Two ids belong to the same user when they differ only in their low ten bits: 5121 and 5125 both
// shift to 5 and match, while 6144 shifts to 6.
bool SelectDisplaySameUser(int32_t a, int32_t b)
{
    return (a >> 10) == (b >> 10);
}

} // namespace

// Gives the record's value20 and value28 the meaning that the dialog works with, count and reason.
// PinItemOfDisplaySlot is the exact reverse, so a field added to one belongs in the other.
DisplaySlot DisplaySlotOf(const PinUserItem& item)
{
    DisplaySlot slot;
    slot.screenIndex = item.screenIndex;
    slot.pinnedUserId = item.userId;
    slot.count = item.value20;
    slot.takesSource = item.isPinned;
    slot.reason = item.value28;
    return slot;
}

PinUserItem PinItemOfDisplaySlot(const DisplaySlot& slot)
{
    PinUserItem item;
    item.screenIndex = slot.screenIndex;
    item.userId = slot.pinnedUserId;
    item.value20 = slot.count;
    item.isPinned = slot.takesSource;
    item.value28 = slot.reason;
    return item;
}

// ----- One screen ---------------------------------------------------------------------------

SelectDisplayScreenItem::SelectDisplayScreenItem(SelectDisplayDialog* owner, DuiLib::CPaintManagerUI* paintManager,
                                                 DuiLib::IDialogBuilderCallback* callback)
    : m_owner(owner)
{
    SetName(L"SelectDisplayScreenItem");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    m_indexLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"TV_Idx_Label");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"SourceList");
    // A choice asks the room: the arrows only move the focus, Return or space chooses as a tap.
    if (m_list)
        m_list->SetArrowsMoveFocusOnly(true);
    m_reason = page_kit::Find<DuiLib::CLabelUI>(this, L"Reason_Label");
    // Stands until UpdateFromPinSlot meets a slot with reason 1 or 2, which sets its own text.
    if (m_reason)
        m_reason->SetText(LoadStringFromRes(str::kThisScreenCantShowSharedContent));
    if (m_list)
        m_list->SetIsTouchMode(true);
    RegisterNotifications();
}

SelectDisplayScreenItem::~SelectDisplayScreenItem() {}

void SelectDisplayScreenItem::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::ScreenSourceAnswer, this);
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::SecondScreenSourceAnswer, this);
}

// The items of all screens receive both kinds of answer; OnSourceConfirmed lets only an item that
// is waiting for one act on it.
void SelectDisplayScreenItem::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::ScreenSourceAnswer || id == QBTNotificationId::SecondScreenSourceAnswer)
        OnSourceConfirmed(a);
}

void SelectDisplayScreenItem::SetVisible(bool visible)
{
    DuiLib::CVerticalLayoutUI::SetVisible(visible);
    // A hidden list needs no scrolling. The id is zeroed along with the timer, since a non-zero id
    // means that a scroll is still due.
    if (!IsVisible() && m_scrollTimer) {
        KillTimer(m_scrollTimer);
        m_scrollTimer = 0;
    }
}

ShareContentItem* SelectDisplayScreenItem::GetSourceRow(int index) const
{
    return m_list ? dynamic_cast<ShareContentItem*>(m_list->GetItemAt(index)) : nullptr;
}

// Compares the whole id, unlike the match with the pinned user in UpdateFromPinSlot, which ignores
// the low ten bits.
ShareContentItem* SelectDisplayScreenItem::FindSourceRow(int32_t userId) const
{
    if (!m_list)
        return nullptr;
    for (int i = 0; i < m_list->GetCount(); ++i)
        if (ShareContentItem* row = GetSourceRow(i); row && row->GetSourceId() == userId)
            return row;
    return nullptr;
}

// Rebuilds the item from one slot: either the reason why the screen takes no source, or a fresh
// list of the shared sources with the pinned one selected. It is called again for each change, so
// it must carry focus, selection and scroll position over by itself.
void SelectDisplayScreenItem::UpdateFromPinSlot(const DisplaySlot& slot, int screenCount)
{
    // Stored even when a control is missing, because the dialog finds the item for a changed slot
    // by this index.
    m_screenIndex = slot.screenIndex;
    if (!m_indexLabel || !m_list || !m_reason)
        return;
    // A single screen needs no number. The index counts from 0 and the label from 1, so screen
    // index 0 reads 1.
    m_indexLabel->SetVisible(screenCount > 1);
    m_indexLabel->SetText(std::to_wstring(m_screenIndex + 1));
    // A reader that lands on a screen's sources hears which screen they are for.
    m_list->SetAccessibleName(page_kit::SpokenName(
        {std::wstring(LoadStringFromRes(str::kTheScreenToChoose)), std::to_wstring(m_screenIndex + 1)}));
    // A reason other than 1 or 2 keeps the text the label already has.
    if (!slot.takesSource) {
        m_list->SetVisible(false);
        m_reason->SetVisible(true);
        if (slot.reason == 1)
            m_reason->SetText(LoadStringFromRes(str::kThisScreenIsBusyAndCant));
        else if (slot.reason == 2)
            m_reason->SetText(LoadStringFromRes(str::kThisScreenCantShowSharedContent));
        return;
    }
    m_list->SetVisible(true);
    m_reason->SetVisible(false);
    // A source row with the focus (a choice by keys) keeps it through the rebuild.
    std::optional<int32_t> focused;
    if (DuiLib::CControlUI* focus = GetManager() ? GetManager()->GetFocus() : nullptr;
        focus && focus->GetParent() == m_list)
        if (auto* row = dynamic_cast<ShareContentItem*>(focus))
            focused = row->GetSourceId();
    // The old rows go here, which is why the focused one was noted by its source id and not by
    // pointer.
    m_list->RemoveAll();
    const std::vector<int32_t> sources = QBTAppData::GetInstance()->GetShareSourceList();
    const int limit = m_owner && m_owner->IsContentOnlyOptionShown() ? kRowsWithOption : kRowsWithoutOption;
    // The list grows with its sources up to the limit and scrolls beyond it. With a limit of 4,
    // say, 2 sources give two row heights plus 1, and 6 sources give four row heights plus 1.
    m_list->SetFixedHeight(kSourceRowHeight * std::min(static_cast<int>(sources.size()), limit) + 1);
    ShareContentItem* pinned = nullptr;
    ShareContentItem* last = nullptr;
    for (const int32_t source : sources) {
        ParticipantRecord record;
        std::string name;
        if (QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(source, record) && !record.userName.empty())
            name = record.userName;
        else
            // Not in the list yet (it arrives in pages): the row still stands for the listed source.
            name = Bsx::WideToUtf8(LoadStringFromRes(str::kSharedContent));
        auto* row = new ShareContentItem(this, source, name);
        m_list->Add(row);
        last = row;
        // When a user has several matching sources, the last one in the list is taken as the
        // pinned one.
        if (SelectDisplaySameUser(source, slot.pinnedUserId))
            pinned = row;
    }
    if (last) {
        // The row is built when it joins a shown list; built now, its divider can be hidden.
        if (!last->GetSeparator())
            last->DoInit();
        if (last->GetSeparator())
            last->GetSeparator()->SetVisible(false);
    }
    // A timer left from the previous rebuild was meant for rows that no longer exist.
    if (m_scrollTimer) {
        KillTimer(m_scrollTimer);
        m_scrollTimer = 0;
    }
    // The scroll waits for a timer with no delay, so it runs after this rebuild has returned and
    // the selection below is in place. When the sources fit within the limit, no scroll is needed.
    if (static_cast<int>(sources.size()) > limit && pinned)
        m_scrollTimer = SetTimer(kScrollTimerId, 0);
    if (pinned) {
        // The selection shows what the room has already pinned and is not a choice by the user, so
        // it is made under the quiet flag. The flag has to come off again afterwards, or the
        // user's next choice would be quiet too.
        pinned->SetSelectingQuietly(true);
        m_list->SelectItem(pinned->GetIndex(), false, false);
        // If the list did not mark the row, the row is selected directly.
        if (!pinned->IsSelected())
            pinned->Select(true);
        pinned->SetSelectingQuietly(false);
    }
    // Last, when the new rows exist. A source that is no longer shared has no row, and the focus
    // is then not restored.
    if (ShareContentItem* row = focused ? FindSourceRow(*focused) : nullptr)
        row->SetFocus();
}

// Decides whether a chosen source needs the user's consent first. Layout state 2 or 3 together
// with a slot count above 1 opens the matching confirmation dialog; in other cases the row goes
// ahead at once.
void SelectDisplayScreenItem::OnSourceItemSelected(ShareContentItem* item)
{
    if (!item || !m_list)
        return;
    // Kept as an id, because the list may be rebuilt while the confirmation dialog is open and the
    // row itself replaced. Set before the dialog is shown, so that its answer finds the item
    // waiting.
    m_pendingSource = item->GetSourceId();
    const int32_t mode = QBTAppData::GetInstance()->pinLayoutState;
    const DisplaySlot slot = DisplaySlotOf(QBTPinUserManager::GetInstance()->GetPinnedUserAt(m_screenIndex));
    if (mode == 2 && slot.count > 1) {
        // The dialog is given the name of the source selected in the list at this moment; without
        // a selected row the name stays empty.
        Bsx::CStringT current;
        if (ShareContentItem* selected = GetSourceRow(m_list->GetCurSel()); selected && selected->IsSelected())
            current = Bsx::Utf8ToWide(selected->GetSourceName());
        DialogFactory::GetInstance()->ShowDialog(DialogType::ScreenSourceConfirm, {.force = true}, current);
        return;
    }
    if (mode == 3 && slot.count > 1) {
        DialogFactory::GetInstance()->ShowDialog(DialogType::ScreenSourceConfirmSecond, {.force = true}, {});
        return;
    }
    // No answer is awaited on this path. Left set, the id would make this item act on an answer
    // meant for another screen.
    m_pendingSource.reset();
    item->Decide(ShareContentItem::kNoConfirmationNeeded);
}

void SelectDisplayScreenItem::OnSourceConfirmed(int answer)
{
    if (!m_pendingSource)
        return;
    const int32_t source = *m_pendingSource;
    // Cleared before the row acts, so one answer is used at most once.
    m_pendingSource.reset();
    // The row is looked up again by id, since a rebuild may have replaced the one that was tapped
    // or dropped its source.
    ShareContentItem* row = FindSourceRow(source);
    if (!row) {
        QBT_LOG(logging::LOG_INFO) << "SelectDisplayScreenItem: the confirmed source is no longer shared";
        return;
    }
    // Only 1 confirms. Another value takes the choice back, provided the row is still waiting.
    if (answer == 1)
        row->Decide(ShareContentItem::kConfirmed);
    else if (row->IsAwaitingOwner())
        row->Withdraw();
}

// Makes the repeating timer fire once: it is killed before the scroll and its id is cleared for
// the next rebuild.
void SelectDisplayScreenItem::OnTimer(uintptr_t id)
{
    if (id != m_scrollTimer)
        return;
    KillTimer(m_scrollTimer);
    m_scrollTimer = 0;
    ScrollToSelectedSource();
}

void SelectDisplayScreenItem::ScrollToSelectedSource()
{
    if (!m_list)
        return;
    // Brings the bottom of the selected row to the bottom of the list. With rows of 60 and a list
    // height of 181, index 5 gives 6 * 60 - 181 = 179; index 1 gives -61, which is already in view
    // and is not scrolled.
    const int offset = (m_list->GetCurSel() + 1) * kSourceRowHeight - m_list->GetFixedHeight();
    if (offset > 0)
        m_list->SetScrollPos(SIZE{m_list->GetScrollPos().cx, offset});
}

// ----- The dialog ---------------------------------------------------------------------------

SelectDisplayDialog::SelectDisplayDialog(DuiLib::CPaintManagerUI* paintManager,
                                         DuiLib::IDialogBuilderCallback* callback, bool localShare)
    : m_localShare(localShare), m_paintManager(paintManager), m_callback(callback)
{
    SetName(L"SelectDisplayDialog");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"SelectDisplay_Title");
    m_close = page_kit::Find<DuiLib::CButtonUI>(this, L"SelectDisplay_Close_Button");
    m_optionLayout = page_kit::Find<DuiLib::CControlUI>(this, L"SelectDisplay_ContentOnly_Layout");
    m_optionLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SelectDisplay_ContentOnly_Label");
    m_optionBox = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"SelectDisplay_ContentOnly_CheckBox");
    // The order matters: ShowScreenLayout takes the entry at index i as the layout for i + 1
    // screens.
    m_screenLayouts = {page_kit::Find<DuiLib::CControlUI>(this, L"SelectDisplay_One_Screen"),
                       page_kit::Find<DuiLib::CControlUI>(this, L"SelectDisplay_Two_Screen"),
                       page_kit::Find<DuiLib::CControlUI>(this, L"SelectDisplay_Three_Screen")};
    if (m_close) {
        DuiLib::OnClick(m_close, this, &SelectDisplayDialog::OnButtonClicked);
        SetAccessibleNameOfControl(m_close, LoadStringFromRes(str::kClose));
    }
    if (m_optionBox) {
        // The dialog's own setting of the box asks the room for nothing.
        DuiLib::OnChanged(m_optionBox, this, [this] {
            if (!m_settingBox)
                OnContentOnlyChanged();
        });
        SetAccessibleNameOfControl(m_optionBox, LoadStringFromRes(str::kContentOnly2673));
    }
    if (m_title)
        m_title->SetText(LoadStringFromRes(str::kChooseWhatEachScreenShows));
    if (m_optionLabel)
        m_optionLabel->SetText(LoadStringFromRes(str::kContentOnly2673));
    RegisterNotifications();
}

SelectDisplayDialog::~SelectDisplayDialog() {}

void SelectDisplayDialog::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    if (m_optionLabel)
        m_optionLabel->SetAttribute(L"autocalcwidth", L"true");
}

void SelectDisplayDialog::RegisterNotifications()
{
    for (QBTNotificationId id : {QBTNotificationId::ViewDisplayData, QBTNotificationId::PinnedUsersChanged,
                                 QBTNotificationId::VideoLayoutUpdated, QBTNotificationId::OtherDeviceLogin})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

// Showing brings the content-only box and the screens up to date, then asks for video pinning if
// there is more than one screen. Hiding turns pinning off whatever the number of screens. Without
// a service the dialog still works, but pinning is not requested.
void SelectDisplayDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    IQBTAppService* service = SelectDisplayService();
    if (!visible) {
        if (service)
            service->PinVideo(false);
        return;
    }
    UpdateContentOnlyOption();
    // Nothing shared: the dialog is closed (and may be gone).
    if (!RebuildScreens())
        return;
    if (m_title)
        m_title->SetFocus();
    if (service)
        service->PinVideo(GetScreenCount() > 1);
}

void SelectDisplayDialog::OnNotification(QBTNotificationId id, int a, int)
{
    // Changes that arrive while the dialog is hidden can be skipped, because SetVisible reads
    // everything anew on the next show.
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::VideoLayoutUpdated:
        UpdateContentOnlyOption();
        break;
    case QBTNotificationId::ViewDisplayData:
        RebuildScreens();
        break;
    case QBTNotificationId::OtherDeviceLogin:
        DialogFactory::GetInstance()->CloseDialog(kDialogType);
        break;
    case QBTNotificationId::PinnedUsersChanged:
        // The box comes first because its visibility depends on the number of pin slots, which
        // this change may have altered. The value sent along is the index of the screen whose slot
        // changed.
        UpdateContentOnlyOption();
        OnPinSlotChanged(a);
        break;
    default:
        break;
    }
}

// Takes the smallest of the slots, the stored screen count and the limit: 2 slots with 3 screens
// give 2. RebuildScreens and OnPinSlotChanged index the slots up to this number, so it must not
// exceed the slot count.
int SelectDisplayDialog::GetScreenCount()
{
    const int slots = static_cast<int>(QBTPinUserManager::GetInstance()->GetPinnedUsers().size());
    const int screens = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens);
    return std::min({slots, screens, kMaxScreens});
}

// The screen items ask this as well: the box takes room in the dialog, so they choose a different
// row limit when it is shown.
bool SelectDisplayDialog::IsContentOnlyOptionShown() const
{
    return !m_localShare && GetScreenCount() > 1 && MeetingLayoutHelper::GetInstance()->CanChooseDisplay();
}

void SelectDisplayDialog::UpdateContentOnlyOption()
{
    // The copy is kept for OnContentOnlyChanged, which picks from it the layout to return to when
    // the box is cleared.
    m_layoutFlags = QBTAppData::GetInstance()->videoLayoutOptions;
    const bool shown = IsContentOnlyOptionShown();
    settings::Show(m_optionLayout, shown);
    if (!shown || !m_optionBox)
        return;
    m_optionBox->SetEnabled(m_layoutFlags[kSelectDisplayContentOnlyAvailable] != 0);
    m_settingBox = true;
    m_optionBox->Selected(m_layoutFlags[kSelectDisplayContentOnlyCurrent] != 0, false);
    m_settingBox = false;
}

void SelectDisplayDialog::OnButtonClicked()
{
    DialogFactory::GetInstance()->CloseDialog(kDialogType);
}

void SelectDisplayDialog::OnContentOnlyChanged()
{
    if (!m_optionBox)
        return;
    const bool on = m_optionBox->IsSelected();
    // Compared with the stored flag as it is now, not with the copy, so a box that merely agrees
    // with the room sends no request.
    const bool roomOn = QBTAppData::GetInstance()->videoLayoutOptions[kSelectDisplayContentOnlyCurrent] != 0;
    if (on == roomOn)
        return;
    int layout = kSelectDisplayLayoutContentOnly;
    // Clearing the box needs a layout to go back to. Gallery is taken if its flag is set, then
    // thumbnail, and speaker (2) when neither flag is set.
    if (!on) {
        if (m_layoutFlags[kSelectDisplayGalleryCurrent])
            layout = kSelectDisplayLayoutGallery;
        else if (m_layoutFlags[kSelectDisplayThumbnailCurrent])
            layout = kSelectDisplayLayoutThumbnail;
        else
            layout = kSelectDisplayLayoutSpeaker;
    }
    if (IQBTAppService* service = SelectDisplayService())
        service->SetVideoLayout(layout);
}

// Shows the layout made for n screens, hides the other two, and returns its containers in screen
// order. A container that the layout lacks is returned as null, and GetScreenItem copes with that.
std::vector<DuiLib::CContainerUI*> SelectDisplayDialog::ShowScreenLayout(int n)
{
    static constexpr const wchar_t* kNames[3][3] = {
        {L"SelectDisplay_Container_Screen_1_0", nullptr, nullptr},
        {L"SelectDisplay_Container_Screen_2_0", L"SelectDisplay_Container_Screen_2_1", nullptr},
        {L"SelectDisplay_Container_Screen_3_0", L"SelectDisplay_Container_Screen_3_1",
         L"SelectDisplay_Container_Screen_3_2"}};
    // A count of 0 matches no layout, so all three are hidden. A count above 3 would still show
    // the three-screen layout, but the check below returns no containers for it.
    const int shown = n >= 3 ? 3 : n;
    for (int i = 0; i < 3; ++i)
        settings::Show(m_screenLayouts[static_cast<std::size_t>(i)], i + 1 == shown);
    std::vector<DuiLib::CContainerUI*> containers;
    if (n < 1 || n > 3)
        return containers;
    for (const wchar_t* name : kNames[n - 1])
        if (name)
            containers.push_back(page_kit::Find<DuiLib::CContainerUI>(this, name));
    return containers;
}

// Creates the screen item on first use and returns the same one afterwards, so later updates keep
// its state, such as a source waiting for an answer. A container with more than one child is not
// one of the dialog's and yields null.
SelectDisplayScreenItem* SelectDisplayDialog::GetScreenItem(DuiLib::CContainerUI* container)
{
    if (!container || container->GetCount() > 1)
        return nullptr;
    if (container->GetCount() == 0)
        container->Add(new SelectDisplayScreenItem(this, m_paintManager, m_callback));
    return dynamic_cast<SelectDisplayScreenItem*>(container->GetItemAt(0));
}

// Lists the items that already exist in the current containers. Unlike GetScreenItem it creates
// none, and it passes over containers that are still empty.
std::vector<SelectDisplayScreenItem*> SelectDisplayDialog::GetScreenItems() const
{
    std::vector<SelectDisplayScreenItem*> items;
    for (DuiLib::CContainerUI* container : m_containers)
        if (container && container->GetCount() == 1)
            if (auto* item = dynamic_cast<SelectDisplayScreenItem*>(container->GetItemAt(0)))
                items.push_back(item);
    return items;
}

// Returns false when nothing is shared any more. The dialog has then been closed, and a caller
// must leave without touching its members.
bool SelectDisplayDialog::RebuildScreens()
{
    if (QBTAppData::GetInstance()->GetShareSourceList().empty()) {
        DialogFactory::GetInstance()->CloseDialog(kDialogType);
        return false;
    }
    const std::vector<PinUserItem> slots = QBTPinUserManager::GetInstance()->GetPinnedUsers();
    const int n = GetScreenCount();
    m_containers = ShowScreenLayout(n);
    // Slots are matched to containers by position: the first slot fills the first container. The
    // loop stops at the shorter of the count and the containers.
    for (int i = 0; i < n && i < static_cast<int>(m_containers.size()); ++i)
        if (SelectDisplayScreenItem* item = GetScreenItem(m_containers[static_cast<std::size_t>(i)]))
            item->UpdateFromPinSlot(DisplaySlotOf(slots[static_cast<std::size_t>(i)]), n);
    return true;
}

// Refreshes just the screen whose slot changed, so the lists and focus of the others stay as they
// are. Item and slot are both found by screen index and not by position; if either is missing,
// nothing is updated.
void SelectDisplayDialog::OnPinSlotChanged(int screenIndex)
{
    const std::vector<PinUserItem> slots = QBTPinUserManager::GetInstance()->GetPinnedUsers();
    const int n = GetScreenCount();
    m_containers = ShowScreenLayout(n);
    SelectDisplayScreenItem* row = nullptr;
    for (int i = 0; i < n && i < static_cast<int>(m_containers.size()) && !row; ++i) {
        SelectDisplayScreenItem* item = GetScreenItem(m_containers[static_cast<std::size_t>(i)]);
        if (item && item->GetScreenIndex() == screenIndex)
            row = item;
    }
    // Points into the local copy of the slots, so it is good only until this method returns.
    const PinUserItem* slot = nullptr;
    for (int i = 0; i < n && !slot; ++i)
        if (slots[static_cast<std::size_t>(i)].screenIndex == screenIndex)
            slot = &slots[static_cast<std::size_t>(i)];
    if (row && slot)
        row->UpdateFromPinSlot(DisplaySlotOf(*slot), n);
}

// Until this has run, the factory has no builder from here for the dialog type. The builder hands
// on whether the share is local, which later keeps the content-only box hidden.
void RegisterSelectDisplayDialog()
{
    DialogFactory::RegisterOwnDialog(
        SelectDisplayDialog::kDialogType, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            return new SelectDisplayDialog(context.paintManager, context.builderCallback, context.localShare);
        });
}
