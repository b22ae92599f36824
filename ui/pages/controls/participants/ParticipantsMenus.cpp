/*
 * Decides what the two participant menus offer, places them as bubbles at their anchor and carries
 * out the chosen entry. Both take the same steps: a snapshot of the shared stores is turned into
 * an ordered list of action ids, each id gets its text, and the measured menu is fitted into the
 * window before it is tracked. A chosen id comes back through OnMenuAction, which calls the
 * controller or service, posts a notification or opens a dialog. While visible, the more menu also
 * follows notifications and rewords or rebuilds itself.
 */
#include "ui/pages/controls/participants/ParticipantsMenus.h"

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/QBTParticipantFlags.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonPopupMenu.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/controls/participants/ParticipantsTexts.h"

#include <algorithm>

namespace {

namespace flags = qbt_sdk::participant;
namespace texts = participants_text;

// The menus' destructive item stands out in red (0x00BBGGRR).
constexpr COLORREF kRemoveTextColor = 0x00393DFC;

// The left-arrow bubble of the action menu and the bottom-arrow bubble of the more menu.
constexpr int kSideBubbleWidth = 338;
// The arrow's band in the source picture: 170 - 148 = 22 rows, the same 22 that OnMenuCustomDraw
// sets aside for the arrow.
constexpr int kSideArrowTop = 148;
constexpr int kSideArrowBottom = 170;
constexpr int kSideBubbleBottom = 331;
constexpr int kBottomBubbleWidth = 338;
constexpr int kBottomBubbleHeight = 330;

// Pins, the spotlight and the own participant are matched by group and not by plain id, so two ids
// that share a group count as one here.
int32_t Group(int32_t userId)
{
    return QBTParticipantsUtil::IdGroup(userId);
}

bool ParticipantsMenusStoreFlag(const wchar_t* key)
{
    // The call must fill value before it is read, which the order of && guarantees. A key whose
    // read fails counts as off.
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

// The index must lie inside meetingCapabilities; the callers pass MeetingCapabilityByte constants.
// Any nonzero byte counts as on.
bool ParticipantsMenusCapability(int index)
{
    return QBTAppData::GetInstance()->meetingCapabilities[static_cast<size_t>(index)] != 0;
}

void PostNotification(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
}

// Shared by both menus, so a change here alters both; they differ in the four edge values they
// pass.
void InitMenuStyle(CDrawMenu& menu, HWND parent, IDrawMenuSink* sink, int left, int top, int right, int bottom,
                   const MenuImageInfo& check)
{
    menu.InitMenu(parent, sink, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1},
                  MakeMenuImageInfo(L"Menu_seperatorbk_default.png"), check, left, top, right, bottom, true);
    menu.SetTextColors(0, 0);
    menu.SetLeftPadding(24);
    menu.SetRightPadding(24);
    menu.SetFontSize(15);
    menu.SetTextAlign(1);
}

// Each action becomes two items: itself and a divider of height 1 whose id is the action's plus
// kDividerOffset. ParticipantsUserMenu::Build relies on that sum to find the last divider.
void AppendAction(CDrawMenu& menu, int id, UINT text)
{
    menu.AddItem(id, LoadStringFromRes(text), L"", 0, 0, false, ParticipantsUserMenu::kItemHeight, 0, L"", L"");
    menu.AddItem(id + ParticipantsUserMenu::kDividerOffset, L"", L"", 0, 0, true, 1, 0, L"", L"");
}

// The ids come in menu order and include those of the dividers.
std::vector<int> MenuItemIds(CDrawMenu& menu)
{
    std::vector<int> ids;
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        if (auto* item = static_cast<CDrawMenuItem*>(menu.GetItem(i)))
            ids.push_back(item->m_id);
    }
    return ids;
}

RECT MainWindowRect(HWND parent)
{
    return DuiLib::CHighDpi::GetWindowRectHdpi(parent);
}

} // namespace

void AskParticipantActionConfirm(int action, int userId)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Stored before ShowDialog, so the values are in place when the dialog opens. With kNoUser, as
    // for lock and unlock, the user key keeps whatever it held, so it means something only for
    // actions on a participant.
    store->SetIntValue(action, QBTKeyConstants::Key_DialogActionType);
    if (userId != kNoUser)
        store->SetIntValue(userId, QBTKeyConstants::Key_DialogActionData);
    DialogFactory::GetInstance()->ShowDialog(DialogType::ParticipantActionConfirm, {.force = true}, L"");
}

// ----- What the action menu offers -------------------------------------------------------------

UserMenuState UserMenuState::Current(int32_t userId)
{
    // Everything is read into one snapshot, so that the choice of entries and their texts rest on
    // the same values.
    QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
    QBTAppData* store = QBTAppData::GetInstance();
    UserMenuState state;
    state.me = util->GetMyParticipantInfo();
    state.target = util->GetParticipantByUserId(userId);
    state.pinAndSpotlight = ParticipantsMenusCapability(MeetingCapabilityByte::kPinSpotlight);
    state.keypadCapability = store->TestMeetingCapabilityFlags();
    const MeetingInfo meeting = store->GetMeetingInfo();
    state.waitingRoomFlag1 = meeting.flag1;
    state.waitingRoomFlag2 = meeting.flag2;
    const int32_t spotlighted = store->ownUserId.userId;
    // The store's 0 for nobody becomes -1, the value BuildUserMenuActions tests for.
    state.spotlightedUserId = spotlighted == 0 ? -1 : spotlighted;
    state.pins = QBTPinUserManager::GetInstance()->GetPinnedUsers();
    state.screens = store->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens);
    state.displayedCount = util->GetDisplayedParticipantCount();
    return state;
}

std::vector<int> BuildUserMenuActions(const UserMenuState& s)
{
    std::vector<int> out;
    const ParticipantRecord& me = s.me;
    const ParticipantRecord& t = s.target;
    // Ids below 1024 do not count as participants, and Build closes the menu under the same limit.
    // Past this point the order of the push_back calls is the order on the screen.
    if (me.userId < 1024 || t.userId < 1024)
        return out;
    const bool host = me.isHost;
    const bool hostOrCo = me.isHost || me.isCoHost;
    const bool otherGroup = Group(t.userId) != Group(me.userId);
    const bool plainOther = !t.isMyself && !t.isHost && !t.isCoHost;
    const bool appParticipant = flags::Kind(t) == flags::kKindApp;
    const bool canRaise = flags::CanRaiseHand(t);
    const bool raised = flags::IsHandRaised(t);

    // Hands, audio and video.
    if (!hostOrCo) {
        // Without host or co-host rights, the hand entry appears for the own participant alone.
        if (t.isMyself && canRaise)
            out.push_back(raised ? kActLowerHand : kActRaiseHand);
    } else {
        // A host or co-host can lower the raised hand of another but not raise it. The audio entry
        // needs some audio, that is an audioType other than 0.
        if (!t.isMyself) {
            if (canRaise && raised)
                out.push_back(kActLowerHand);
            if (t.audioType != 0)
                out.push_back(t.isAudioMuted ? kActUnmute : kActMute);
        }
        // Applies to participants outside the own group. Running video can be stopped, while video
        // that is off can only be asked for; each has its own permission.
        if (otherGroup && t.hasVideo && t.isVideoOn && flags::CanStopVideo(t))
            out.push_back(kActStopVideo);
        else if (otherGroup && t.hasVideo && !t.isVideoOn && flags::CanAskStartVideo(t))
            out.push_back(kActAskStartVideo);
    }

    // Pin: a screen that can take the video and does not show this participant already.
    bool pinned = false;
    // A screen counts as free when it can pin and does not show the target's group, so both flags
    // can hold. Example: screen 0 shows the target and screen 1, which can pin, shows someone
    // else; then pinned and freeScreen are both true.
    bool freeScreen = false;
    for (const PinUserItem& pin : s.pins) {
        if (pin.userId != -1 && Group(pin.userId) == Group(t.userId))
            pinned = true;
        if (flags::ScreenCanPin(pin) && Group(pin.userId) != Group(t.userId))
            freeScreen = true;
    }
    // Pinning needs running video but unpinning does not, so a participant whose video went off
    // can still be unpinned.
    const bool canPin = s.pinAndSpotlight && t.isVideoOn && freeScreen;
    const bool canUnpin = s.pinAndSpotlight && pinned;
    // With one screen a single entry is shown and unpin wins. Otherwise both may appear, because a
    // participant pinned on one screen can still go to another.
    if (s.screens == 1) {
        if (canUnpin)
            out.push_back(kActUnpin);
        else if (canPin)
            out.push_back(kActPin);
    } else {
        if (canPin)
            out.push_back(kActPin);
        if (canUnpin)
            out.push_back(kActUnpin);
    }

    // Spotlight.
    const bool someone = s.spotlightedUserId != -1;
    const bool targetSpotlighted = someone && Group(s.spotlightedUserId) == Group(t.userId);
    const bool roomSpotlighted = someone && Group(s.spotlightedUserId) == Group(me.userId);
    // A host or co-host may lift the spotlight from the target that has it, others just from their
    // own group. Setting it needs more than two displayed participants: with 2 the entry is
    // missing, with 3 it can appear.
    if (s.pinAndSpotlight && ((hostOrCo && targetSpotlighted) || (!hostOrCo && !otherGroup && roomSpotlighted)))
        out.push_back(kActRemoveSpotlight);
    else if (hostOrCo && s.pinAndSpotlight && !targetSpotlighted && s.displayedCount > 2 && t.isVideoOn)
        out.push_back(kActSpotlight);

    // Far-end camera.
    if (flags::IsCameraControlGranted(t)) {
        out.push_back(kActControlCamera);
        out.push_back(kActGiveUpCamera);
    } else if (flags::CanRequestCameraControl(t)) {
        out.push_back(kActRequestCamera);
    }

    // The current flag picks which half of the pair is offered, so the two never appear together.
    // A locked flag offers neither.
    if (hostOrCo && plainOther && appParticipant && !flags::UserFlagLocked(t))
        out.push_back(flags::UserFlag(t) ? kActClearUserFlag : kActSetUserFlag);

    // These belong to the host alone; a co-host does not get them.
    if (host) {
        if (appParticipant && !t.isHost)
            out.push_back(kActMakeHost);
        if (flags::CanBeCoHost(t) && appParticipant && !t.isHost)
            out.push_back(t.isCoHost ? kActWithdrawCoHost : kActMakeCoHost);
        if (flags::CanTypeClosedCaption(t) && !t.isHost)
            out.push_back(flags::IsClosedCaptionTypist(t) ? kActWithdrawCaptions : kActAssignCaptions);
    }
    // Either flag allows the entry; UserActionText words it by flag1.
    if (hostOrCo && plainOther && flags::CanMoveToWaitingRoom(t) && (s.waitingRoomFlag1 || s.waitingRoomFlag2))
        out.push_back(kActToWaitingRoom);
    if (s.keypadCapability && otherGroup && flags::Kind(t) == flags::kKindRoomSystem)
        out.push_back(kActKeypad);
    // Added after everything else, so that removal stands at the bottom of the menu.
    if (hostOrCo && plainOther)
        out.push_back(kActRemove);
    return out;
}

UINT UserActionText(int action, const UserMenuState& state)
{
    // Indexed by the action id, so the texts must stand in the order of the kAct constants; an
    // action inserted there needs its text inserted here at the same place.
    static constexpr UINT kTexts[kUserActionCount] = {str::kMute,
                                                      str::kUnmute,
                                                      str::kRaiseHand,
                                                      str::kLowerHand,
                                                      str::kMakeHost,
                                                      str::kAllowToRecord,
                                                      str::kStopRecordingPermission,
                                                      str::kAssignToTypeClosedCaptions,
                                                      str::kWithdrawClosedCaptionPermission,
                                                      str::kKeypad2706,
                                                      str::kRemove,
                                                      str::kStopVideo,
                                                      str::kAskToStartVideo,
                                                      str::kPinVideo,
                                                      str::kUnpinVideo,
                                                      str::kMakeCoHost,
                                                      str::kWithdrawCoHostPermission,
                                                      str::kSpotlightVideo,
                                                      str::kCancelSpotlight,
                                                      str::kRequestCameraControl,
                                                      str::kGiveUpCameraControl,
                                                      str::kControlCamera,
                                                      str::kPutInWaitingRoom};
    if (action < 0 || action >= kUserActionCount)
        return 0;
    // Without flag1 the entry can have been offered just for flag2, which has its own wording.
    if (action == kActToWaitingRoom && !state.waitingRoomFlag1)
        return str::kMoveToLobby;
    return kTexts[action];
}

MenuPlacement PlaceUserMenu(POINT anchor, SIZE menu, const RECT& window)
{
    MenuPlacement place;
    // Example: anchor (800, 400), a menu of 338 x 300 and a window of 1920 x 1080 at the origin
    // give top 400 - 150 + 6 = 256, left 800 - 9 = 791 and arrow offset 400 - 256 = 144.
    place.top = anchor.y - menu.cy / 2 + 6;
    if (place.top < window.top)
        place.top = window.top;
    if (place.top + menu.cy > window.bottom)
        place.top = window.bottom - menu.cy;
    place.left = anchor.x - 9;
    // Example: with anchor x 1900 left would be 1891, and 1891 + 338 passes 1920, so it becomes
    // 1920 - 338 - 16 = 1566.
    if (place.left + menu.cx > window.right)
        place.left = window.right - menu.cx - 16;
    // Taken from the final top, so the arrow still points at the anchor after the bubble was
    // moved. Example: anchor y 100 and a height of 300 give -44, raised to 0, and the offset is
    // 100.
    place.arrowOffset = anchor.y - place.top;
    return place;
}

MenuPlacement PlaceMoreMenu(POINT anchor, SIZE menu, const RECT& window)
{
    MenuPlacement place;
    // Centred over the anchor with its bottom edge on it. Example: anchor (1800, 1000), a menu of
    // 338 x 330 and a window of 1920 x 1080 give left 1631, pulled in to 1582, top 670 and arrow
    // offset 218.
    place.left = anchor.x - menu.cx / 2;
    place.top = anchor.y - menu.cy;
    // Kept inside the window, as the action menu is: a button near an edge moves the bubble in.
    if (place.left + menu.cx > window.right)
        place.left = window.right - menu.cx;
    // Tested after the right edge, so a menu wider than the window starts at the window's left
    // edge.
    if (place.left < window.left)
        place.left = window.left;
    if (place.top < window.top)
        place.top = window.top;
    if (place.top + menu.cy > window.bottom)
        place.top = window.bottom - menu.cy;
    place.arrowOffset = anchor.x - place.left;
    return place;
}

// ----- The action menu -------------------------------------------------------------------------

ParticipantsUserMenu::ParticipantsUserMenu() : m_menu(std::make_unique<CDrawMenu>())
{
    CreateStreamFromResource(nullptr, L"ToolTipLeft.png", L"REVIRADAVAZ", m_picture);
}

ParticipantsUserMenu::~ParticipantsUserMenu()
{
    // The menu goes before the picture, because OnMenuCustomDraw paints it with m_picture.
    m_menu->DestroyMenu();
    m_picture.Free();
}

bool ParticipantsUserMenu::Init(HWND parent)
{
    m_parent = parent;
    // On false the menu has not been set up, though m_parent already holds the handle that was
    // passed.
    if (!parent || !win::IsWindow(parent))
        return false;
    InitMenuStyle(*m_menu, parent, this, 32, 9, 16, 22, MenuImageInfo{L"", 1});
    m_menu->SetSeparatorLine(0xEDEDF4, 1);
    return true;
}

void ParticipantsUserMenu::ShowForParticipant(POINT anchor)
{
    // Kept for RefreshAt, which builds the menu again at this point. Build reads m_userId, so the
    // participant has to be set before this call.
    m_anchor = anchor;
    Build();
}

void ParticipantsUserMenu::Build()
{
    const UserMenuState state = UserMenuState::Current(m_userId);
    // Closes an open menu as soon as the store gives no usable record for the participant or for
    // the own user.
    if (state.me.userId < 1024 || state.target.userId < 1024) {
        m_menu->CloseMenu();
        return;
    }
    // Takes over the id of the record that was found, so OnMenuAction addresses the participant
    // whose entries are shown.
    m_userId = state.target.userId;
    m_menu->RemoveAllItems();
    const std::vector<int> actions = BuildUserMenuActions(state);
    for (const int action : actions) {
        AppendAction(*m_menu, action, UserActionText(action, state));
        // The colours are set by id, so the item has to be in the menu first.
        if (action == kActRemove)
            m_menu->SetItemTextColors(kActRemove, kRemoveTextColor, kRemoveTextColor, kRemoveTextColor);
    }
    // The last action has no divider under it.
    if (!actions.empty())
        m_menu->RemoveItem(actions.back() + kDividerOffset);
    // The order matters: the items decide the width, the measured rect gives the size, and the
    // size decides the place. m_placement must be set before TrackPopup, because painting reads
    // the arrow offset from it.
    m_menu->UpdateContentWidth();
    RECT rect;
    m_menu->GetMenuRect(rect);
    m_placement = PlaceUserMenu(m_anchor, SIZE{rect.right, rect.bottom}, MainWindowRect(m_parent));
    m_menu->TrackPopup(m_parent, POINT{m_placement.left, m_placement.top}, false, false, 0, false, false, nullptr);
}

void ParticipantsUserMenu::RefreshAt(const RECT& row)
{
    if (!m_menu->IsMenuVisible())
        return;
    // An empty row rect says nothing about where the row is, so the anchor then stays.
    const bool empty = row.right <= row.left || row.bottom <= row.top;
    const bool inside =
        m_anchor.x >= row.left && m_anchor.x < row.right && m_anchor.y >= row.top && m_anchor.y < row.bottom;
    // Only the height follows the row; the anchor's x stays. Example: an anchor at y 300 and a row
    // that now spans 400 to 480 give 400 + 80 / 2 = 440.
    if (!empty && !inside)
        m_anchor.y = row.top + (row.bottom - row.top) / 2;
    // The point (0, 0) is taken as no anchor. An anchor that did not move still leads to a
    // rebuild, which brings the entries up to date with the participant's state.
    if (m_anchor.x != 0 || m_anchor.y != 0)
        Build();
}

std::vector<int> ParticipantsUserMenu::ItemIds()
{
    return MenuItemIds(*m_menu);
}

void ParticipantsUserMenu::OnMenuAction(int id)
{
    // Anything outside the range of actions is dropped before the switch.
    if (id < 0 || id >= kUserActionCount)
        return;
    QBTController* controller = QBTController::GetInstance();
    QBTAppData* store = QBTAppData::GetInstance();
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    const int32_t user = m_userId;
    switch (id) {
    // Paired actions share one case, and comparing the id with one of the pair gives the flag:
    // true mutes, false unmutes. The hand, video and caption pairs work alike.
    case kActMute:
    case kActUnmute:
        controller->MuteUserAudio(user, id == kActMute);
        break;
    case kActRaiseHand:
    case kActLowerHand:
        controller->RaiseUserHand(user, id == kActRaiseHand);
        break;
    case kActMakeHost:
        // Making someone host goes through the confirm dialog, as do making a co-host and
        // removing. Withdrawing co-host rights is sent without one.
        AskParticipantActionConfirm(texts::kActionMakeHost, user);
        break;
    case kActSetUserFlag:
    case kActClearUserFlag:
        controller->SetParticipantOptionA(id == kActSetUserFlag, user);
        break;
    case kActAssignCaptions:
    case kActWithdrawCaptions:
        // The service can be null, and the action is then dropped.
        if (service)
            service->AssignClosedCaptionTyping(user, id == kActAssignCaptions);
        break;
    case kActKeypad:
        PostNotification(QBTNotificationId::ParticipantKeypad, 0, 0);
        break;
    case kActRemove:
        AskParticipantActionConfirm(texts::kActionRemove, user);
        break;
    case kActStopVideo:
    case kActAskStartVideo:
        controller->MuteUserVideo(user, id == kActStopVideo);
        break;
    case kActPin:
        // With one screen there is nothing to choose, so the participant goes to screen 0.
        // Otherwise this menu pins nothing itself and just posts the notification.
        if (store->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens) == 1)
            controller->PinUserToScreen(user, 0);
        else
            PostNotification(QBTNotificationId::ParticipantMenuAction, 0, 0);
        break;
    case kActUnpin:
        if (service)
            service->UnpinUser(user);
        break;
    case kActMakeCoHost:
        AskParticipantActionConfirm(texts::kActionMakeCoHost, user);
        break;
    case kActWithdrawCoHost:
        if (service)
            service->SetCoHost(user, false);
        break;
    case kActSpotlight:
        if (service)
            service->SpotlightUser(user);
        break;
    case kActRemoveSpotlight:
        if (service)
            service->RemoveSpotlight(user);
        break;
    case kActRequestCamera:
        // The three camera cases use the same call and differ in the fourth argument: 5 here, 6 to
        // give up and 7 to control.
        controller->SendRemoteCameraRequest(user, L"", 1, 5, 0);
        break;
    case kActGiveUpCamera:
        controller->SendRemoteCameraRequest(user, L"", 1, 6, 0);
        // Giving up also sets the stored response id back to 0.
        store->SetStringValue(QBTKeyConstants::Key_LastFarEndResponseId, L"0");
        break;
    case kActControlCamera:
        // Without a flagged pin user no request is sent; the user gets a tip that the camera
        // cannot be controlled.
        if (RemoteCameraControlManager::GetInstance()->HasFlaggedPinUser()) {
            controller->SendRemoteCameraRequest(user, L"", 1, 7, 0);
            PostNotification(QBTNotificationId::FarEndCameraChanged, user, 1);
        } else {
            DialogFactory::GetInstance()->ShowNormalTipDialog(
                3, false, LoadStringFromRes(str::kTheParticipantsCameraCannotBeControlled));
        }
        break;
    case kActToWaitingRoom:
        // False moves the participant into the waiting room; the Admit button of a row passes true
        // for the opposite.
        controller->AdmitFromWaitingRoom({user}, false);
        break;
    default:
        break;
    }
}

void ParticipantsUserMenu::OnMenuCustomDraw(cairo_t* dc, const RECT& rect)
{
    // An empty rect or a picture that did not load draws nothing.
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top || !m_picture.IsLoaded())
        return;
    DuiLib::IScalable* scale = m_menu->GetScalable();
    // The bands are cut in pixels and turned back to logical units for each drawing call, so
    // neighbouring bands are computed from the same pixel edge.
    const RECT px = DuiLib::CHighDpi::ToPixel(rect, scale);
    // Centres the 22 pixel arrow band on the anchor. Example at a scale of 1: px.top 0 and an
    // arrow offset of 144 give a band from 133 to 155.
    const int arrowTop = px.top + DuiLib::CHighDpi::ToPixel(m_placement.arrowOffset, scale) - 11;
    const int arrowBottom = arrowTop + 22;
    const auto logical = [scale](RECT r) { return DuiLib::CHighDpi::ToLogic(r, scale); };
    // The bubble is drawn in three bands, above, at and below the arrow. The arrow's band moves
    // with the offset, and the other two take up the height that is left.
    CQMPicture::DrawToDC(m_picture, dc, 40, 24, 40, 0, false, scale, logical({px.left, px.top, px.right, arrowTop}),
                         RECT{0, 0, kSideBubbleWidth, 26});
    CQMPicture::DrawToDC(m_picture, dc, 40, 0, 40, 0, false, scale, logical({px.left, arrowTop, px.right, arrowBottom}),
                         RECT{0, kSideArrowTop, kSideBubbleWidth, kSideArrowBottom});
    CQMPicture::DrawToDC(m_picture, dc, 40, 0, 40, 36, false, scale,
                         logical({px.left, arrowBottom, px.right, px.bottom}),
                         RECT{0, 293, kSideBubbleWidth, kSideBubbleBottom});
}

// ----- What the more menu offers ---------------------------------------------------------------

MoreMenuState MoreMenuState::Current()
{
    QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
    QBTAppData* store = QBTAppData::GetInstance();
    MoreMenuState state;
    state.me = util->GetMyParticipantInfo();
    state.claimHostCapability = ParticipantsMenusCapability(MeetingCapabilityByte::kClaimHost);
    state.muteOnEntryCapability = ParticipantsMenusCapability(MeetingCapabilityByte::kMuteOnEntry);
    state.raisedHands = util->GetRaisedHandCount();
    state.locked = ParticipantsMenusStoreFlag(QBTKeyConstants::Key_MeetingLockStatus);
    state.muteOnEntry = ParticipantsMenusStoreFlag(QBTKeyConstants::Key_isOnEntryMuted);
    // In optionB and audioParticipants -1 leaves the entry out of the menu; 0 and the remaining
    // values are the two sides of a switch.
    state.optionB = util->showAudioParticipantsValue;
    state.audioParticipants = util->showAudioParticipantsState;
    state.supportHideSelf = ParticipantsMenusStoreFlag(QBTKeyConstants::Key_SupportHideSelfVideoInMeeting);
    state.selfHidden = store->participantOptionFlags[0] != 0;
    state.waitingRoomFlag1 = store->GetMeetingInfo().flag1;
    state.optionC = util->participantsOption;
    return state;
}

std::vector<int> BuildMoreMenuActions(const MoreMenuState& s)
{
    std::vector<int> out;
    // The whole menu is for a host or co-host; anyone else gets an empty list, on which
    // BuildMenuItems shows no popup.
    if (s.me.userId < 1024 || !(s.me.isHost || s.me.isCoHost))
        return out;
    // A host has nothing to claim, so a record with both flags does not get this entry.
    if (s.me.isCoHost && !s.me.isHost && s.claimHostCapability)
        out.push_back(kMoreClaimHost);
    if (s.raisedHands > 0)
        out.push_back(kMoreLowerHands);
    // The one entry without a condition of its own, so a host or co-host never gets an empty menu.
    out.push_back(kMoreLock);
    if (s.muteOnEntryCapability)
        out.push_back(kMoreMuteOnEntry);
    if (s.optionB != -1)
        out.push_back(kMoreOptionB);
    if (s.audioParticipants != -1)
        out.push_back(kMoreAudioParticipants);
    if (s.supportHideSelf)
        out.push_back(kMoreHideSelf);
    if (s.waitingRoomFlag1)
        out.push_back(kMoreOptionC);
    return out;
}

UINT MoreActionText(int action, const MoreMenuState& s)
{
    // The wording names what a tap will do, not the current state: a locked meeting reads kUnlock.
    // OnMenuAction has to keep in step by sending the opposite of the state.
    switch (action) {
    case kMoreClaimHost:
        return str::kClaimHost;
    case kMoreLowerHands:
        return str::kLowerAllHands;
    case kMoreLock:
        return s.locked ? str::kUnlock : str::kLockMeeting;
    case kMoreMuteOnEntry:
        return s.muteOnEntry ? str::kTurnOffMuteOnEntry : str::kMuteParticipantsOnEntry;
    case kMoreOptionB:
        return s.optionB == 0 ? str::kAllowParticipantsToUnmute : str::kStopParticipantsUnmuting;
    case kMoreAudioParticipants:
        return s.audioParticipants == 0 ? str::kShowAudioParticipants : str::kHideAudioParticipants;
    case kMoreHideSelf:
        return s.selfHidden ? str::kShowSelfVideo : str::kHideSelfVideo;
    case kMoreOptionC:
        return s.optionC ? str::kStopWaitingRoomChat : str::kAllowWaitingRoomChat;
    default:
        return 0;
    }
}

ParticipantsMoreMenu::ParticipantsMoreMenu() : m_menu(std::make_unique<CDrawMenu>())
{
    RegisterNotifications();
    CreateStreamFromResource(nullptr, L"ToolTipBottom.png", L"REVIRADAVAZ", m_picture);
}

ParticipantsMoreMenu::~ParticipantsMoreMenu()
{
    // Unregistered first, so that no notification reaches this object while its menu is being
    // destroyed.
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    m_menu->DestroyMenu();
    m_picture.Free();
}

void ParticipantsMoreMenu::RegisterNotifications()
{
    // Must cover the ids that OnNotification handles: a case there without its id here would never
    // run.
    for (const QBTNotificationId id :
         {QBTNotificationId::MeetingLockStatus, QBTNotificationId::MuteOnEntry, QBTNotificationId::ParticipantStates,
          QBTNotificationId::ParticipantOptionFlags, QBTNotificationId::ParticipantsChanged,
          QBTNotificationId::ParticipantMenuStates, QBTNotificationId::ParticipantMenuOptions})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

bool ParticipantsMoreMenu::Init(HWND parent)
{
    m_parent = parent;
    if (!parent || !win::IsWindow(parent))
        return false;
    InitMenuStyle(*m_menu, parent, this, 25, 9, 25, 29, MenuImageInfo{L"", 1});
    return true;
}

void ParticipantsMoreMenu::BuildMenuItems(POINT anchor)
{
    // Kept so that OnNotification can rebuild the menu in the same place.
    m_anchor = anchor;
    m_menu->RemoveAllItems();
    const MoreMenuState state = MoreMenuState::Current();
    const std::vector<int> actions = BuildMoreMenuActions(state);
    // The old items are already gone at this point, but no popup is tracked for an empty list.
    if (actions.empty())
        return;
    for (const int action : actions)
        AppendAction(*m_menu, action, MoreActionText(action, state));
    Reposition();
}

void ParticipantsMoreMenu::Reposition()
{
    // The width is worked out again before measuring, because a reworded item may be wider or
    // narrower than before. The placement then follows from the new size.
    m_menu->UpdateContentWidth();
    RECT rect;
    m_menu->GetMenuRect(rect);
    m_placement = PlaceMoreMenu(m_anchor, SIZE{rect.right, rect.bottom}, MainWindowRect(m_parent));
    m_menu->TrackPopup(m_parent, POINT{m_placement.left, m_placement.top}, false, false, 0, false, false, nullptr);
}

std::vector<int> ParticipantsMoreMenu::ItemIds()
{
    return MenuItemIds(*m_menu);
}

void ParticipantsMoreMenu::UpdateItemText(int action, bool reposition)
{
    CDrawMenuItem* item = m_menu->FindItem(action);
    // An entry the menu does not offer at present is left out; this method does not add it.
    if (!item)
        return;
    item->m_text = LoadStringFromRes(MoreActionText(action, MoreMenuState::Current()));
    // True measures and places the bubble again for the new text, false just repaints it at its
    // present size and place.
    if (reposition)
        Reposition();
    else
        m_menu->PaintWindow();
}

void ParticipantsMoreMenu::OnNotification(QBTNotificationId id, int, int)
{
    // A menu that is not visible needs no updating, since BuildMenuItems reads the state afresh
    // when it is shown.
    if (!m_menu->IsMenuVisible())
        return;
    switch (id) {
    case QBTNotificationId::MuteOnEntry:
        UpdateItemText(kMoreMuteOnEntry, true);
        break;
    case QBTNotificationId::MeetingLockStatus:
        UpdateItemText(kMoreLock, true);
        break;
    case QBTNotificationId::ParticipantStates:
        UpdateItemText(kMoreAudioParticipants, false);
        break;
    case QBTNotificationId::ParticipantMenuStates:
        UpdateItemText(kMoreOptionB, true);
        break;
    case QBTNotificationId::ParticipantOptionFlags:
        UpdateItemText(kMoreHideSelf, false);
        break;
    case QBTNotificationId::ParticipantMenuOptions:
        UpdateItemText(kMoreOptionC, true);
        break;
    case QBTNotificationId::ParticipantsChanged: {
        const MoreMenuState state = MoreMenuState::Current();
        // Without a usable own record the role cannot be judged, so the menu stays as it is.
        if (state.me.userId < 1024)
            return;
        // The own user has lost the host and co-host roles, and with them the right to these
        // entries.
        if (!(state.me.isHost || state.me.isCoHost)) {
            m_menu->RemoveAllItems();
            m_menu->CloseMenu();
            return;
        }
        const bool hasClaim = m_menu->FindItem(kMoreClaimHost) != nullptr;
        const bool hasHands = m_menu->FindItem(kMoreLowerHands) != nullptr;
        // The claim entry belongs to a co-host, so it should be there exactly when the user is not
        // host. A new host whose menu still has it gives true == true and triggers the rebuild.
        const bool roleChanged = hasClaim == state.me.isHost;
        // Compares whether the entry is there with whether it is needed: the first raised hand or
        // the last lowered one rebuilds the menu, while going from 2 hands to 3 does not.
        const bool handsChanged = hasHands != (state.raisedHands > 0);
        if (roleChanged || handsChanged)
            BuildMenuItems(m_anchor);
        break;
    }
    default:
        break;
    }
}

void ParticipantsMoreMenu::OnMenuAction(int id)
{
    // Read at the tap and not when the menu was built, so each switch below sends the opposite of
    // the state that holds now.
    const MoreMenuState state = MoreMenuState::Current();
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    QBTController* controller = QBTController::GetInstance();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    switch (id) {
    case kMoreClaimHost:
        dialogs->ShowDialog(DialogType::ClaimHost, {.force = true}, LoadStringFromRes(str::kTheHostKeyIsA6));
        break;
    case kMoreLowerHands:
        if (service)
            service->RaiseUserHand(-1, false);
        break;
    case kMoreLock:
        AskParticipantActionConfirm(state.locked ? texts::kActionUnlock : texts::kActionLock, kNoUser);
        break;
    case kMoreMuteOnEntry:
        // The dialog comes up just when muting on entry is being turned on and optionB is
        // available. The new setting is sent in either case.
        if (!state.muteOnEntry && state.optionB != -1)
            dialogs->ShowDialog(DialogType::ParticipantsMenuConfirm, {.force = true}, L"");
        if (service)
            service->SetMuteOnEntry(!state.muteOnEntry);
        break;
    case kMoreOptionB:
        if (service)
            service->SetMeetingOptionB(state.optionB == 0);
        break;
    case kMoreAudioParticipants:
        if (service)
            service->SetShowAudioParticipants(state.audioParticipants == 0);
        break;
    case kMoreHideSelf:
        if (service)
            service->SetHideSelfVideo(!state.selfHidden);
        break;
    case kMoreOptionC:
        if (service)
            service->SetMeetingOptionC(!state.optionC);
        break;
    default:
        break;
    }
    (void)controller;
}

void ParticipantsMoreMenu::OnMenuCustomDraw(cairo_t* dc, const RECT& rect)
{
    // The last two arguments are the size of the source picture's bubble, so they have to change
    // together with ToolTipBottom.png.
    DrawBottomArrowTooltip(m_picture, m_menu->GetScalable(), dc, rect, kBottomBubbleWidth, kBottomBubbleHeight);
}
