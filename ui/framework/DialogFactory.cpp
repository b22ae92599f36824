/*
 * Shows, stacks and closes the room application's dialogs by type, on one factory object that
 * start-up code supplies with builders. ShowDialog sends a type by its kind either to an operation
 * of its own or through SwitchDialog, BuildDialog and AddDialog into the dialog container.
 * SetDialogShown keeps a flag per type and a count that decides whether the pages take touch, and
 * RestackDialogs leaves the topmost dialog visible. Two types are real windows over the main
 * window, kept in m_windows with a backdrop in the container. Registrations and Init must come
 * before the first dialog is shown.
 */
#include "ui/framework/DialogFactory.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"
#include "keyboard/OnScreenKeyboard.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/framework/QBTWindowBase.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/SettingsLock.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

namespace {

// A reference to the holder is returned so that GetInstance can fill it and DestroyInstance can
// empty it; after a destroy the next GetInstance makes a new factory.
std::unique_ptr<DialogFactory>& InstanceStorage()
{
    static std::unique_ptr<DialogFactory> instance;
    return instance;
}

// What start-up registers, keyed by type. BuildDialog asks own first and fills second; reinit
// serves a camera dialog that is reused, windows the two window dialogs, and steps the work around
// a common dialog's build.
struct Registry {
    std::map<DialogType, DialogFactory::CommonDialogFill> fills;
    std::map<DialogType, DialogFactory::OwnDialogBuilder> own;
    std::map<DialogType, DialogFactory::OwnDialogReinit> reinit;
    std::map<DialogType, DialogFactory::WindowDialogBuilder> windows;
    std::map<DialogType, DialogFactory::CommonDialogSteps> steps;
};

// Held apart from the factory object, so registrations may be made before the first GetInstance
// and outlast DestroyInstance; ClearRegistrations empties them.
Registry& Registrations()
{
    static Registry registry;
    return registry;
}

// ShowNormalTipDialog uses this when no positive number of seconds is given; the value below caps
// longer requests.
constexpr UINT kTipDefaultMs = 3000;
constexpr UINT kTipLongestMs = 10000;
constexpr DWORD kPopupStyle = 0x86000000;
// The problem report form: centred across the main window and above the on-screen keyboard that
// shows with it, with this margin around it.
constexpr int kReportWidth = 1040;
constexpr int kReportMargin = 24;

// Where a window dialog stands over the main window (screen pixels): the privacy policy on the
// main window less a tenth of its height at the top and at the bottom, the problem report in the
// band the keyboard leaves free.
RECT WindowDialogPlace(DialogType type, const RECT& main)
{
    // On a main window of 1920 x 1080 at 0,0 the privacy policy is cut by 108 at both ends and
    // gets 0,108 to 1920,972.
    const int width = main.right - main.left;
    const int height = main.bottom - main.top;
    if (type == DialogType::PrivacyPolicy) {
        const int cut = static_cast<int>(height * 0.1);
        return RECT{main.left, main.top + cut, main.right, main.bottom - cut};
    }
    // The report shrinks with a narrow main window: 1920 wide gives min(1040, 1872) = 1040 with
    // left at 440, while 1000 wide gives 952 with left at 24. Its bottom edge stays one margin
    // above the keyboard's height.
    const int w = std::min(kReportWidth, width - 2 * kReportMargin);
    const int free = height - kbd::OnScreenKeyboard::HeightFor(height);
    const int left = main.left + (width - w) / 2;
    return RECT{left, main.top + kReportMargin, left + w, main.top + free - kReportMargin};
}
// The dialogs a ringing call or the meeting's reminder closes and does not let open: those of the
// settings pages, with the passcode asked before a sign-out or an exit. The reminder is a page, so
// they would lie over its buttons; an invitation lies over every dialog (the most-top layer is
// above the dialog container), but what they were opened for would wait unseen under it.
constexpr std::array<DialogType, 9> kSettingsDialogs{
    DialogType::CameraPresetRename,     DialogType::DeviceRename,          DialogType::UnlockSettings,
    DialogType::AudioEchoTestLevelInfo, DialogType::CameraAdvancedSetting, DialogType::CombinedMicConfirm,
    DialogType::RoomProfiles,           DialogType::ChangeLockPasscode,    DialogType::ConfirmPasscode};

// Tells listeners that the unlock will not be answered. Nothing is posted once the notification
// center is gone.
void PostUnlockCancelled()
{
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(QBTNotificationId::UnlockCancelled, 0, 0);
}

bool YieldsToRingingCall(DialogType type)
{
    return std::find(kSettingsDialogs.begin(), kSettingsDialogs.end(), type) != kSettingsDialogs.end();
}

// An invitation or a SIP call rings, or a meeting's reminder is up.
bool CallIsRinging()
{
    // The invitation is looked for on the most-top layer and the other two among the current
    // pages, because they are shown in different places.
    PageController* pages = PageController::GetInstance();
    return pages->GetMostTopPageType() == PageType::ReceiveRoomInvitation ||
           pages->IsCurrentPage(PageType::MeetingAlert) || pages->IsCurrentPage(PageType::SipInCall);
}

// For log lines: a type without an info entry still gives a readable name instead of a null
// pointer.
Bsx::CStringT TypeName(DialogType type)
{
    const DialogTypeInfo* info = GetDialogTypeInfo(type);
    return Bsx::Utf8ToWide(info ? info->name : "DialogUnknown");
}

// An empty resource text counts as missing, so a button keeps a caption even when the string
// cannot be loaded.
Bsx::CStringT TextOr(UINT id, const wchar_t* fallback)
{
    Bsx::CStringT text = LoadStringFromRes(id);
    return text.empty() ? Bsx::CStringT(fallback) : text;
}

} // namespace

// Made on first use. No lock guards the test and the creation, so the calls belong on one thread.
DialogFactory* DialogFactory::GetInstance()
{
    auto& instance = InstanceStorage();
    if (!instance)
        instance.reset(new DialogFactory());
    return instance.get();
}

// Runs the destructor, which destroys the dialog windows; the registrations stay for a later
// instance.
void DialogFactory::DestroyInstance()
{
    InstanceStorage().reset();
}

// A second registration for a type replaces the first, here and in the four methods below. An
// empty function counts as none, since the users test it before the call.
void DialogFactory::RegisterCommonDialogFill(DialogType type, CommonDialogFill fill)
{
    Registrations().fills[type] = std::move(fill);
}
void DialogFactory::RegisterOwnDialog(DialogType type, OwnDialogBuilder builder)
{
    Registrations().own[type] = std::move(builder);
}
void DialogFactory::RegisterOwnDialogReinit(DialogType type, OwnDialogReinit reinit)
{
    Registrations().reinit[type] = std::move(reinit);
}
// The builder hands over a window object that the factory then owns in m_windows. It is called
// once per type, as long as it returns a window.
void DialogFactory::RegisterWindowDialog(DialogType type, WindowDialogBuilder builder)
{
    Registrations().windows[type] = std::move(builder);
}
void DialogFactory::RegisterCommonDialogSteps(DialogType type, CommonDialogSteps steps)
{
    Registrations().steps[type] = std::move(steps);
}
void DialogFactory::ClearRegistrations()
{
    // Empties all five maps at once; a dialog built earlier keeps working with the fill it copied.
    Registrations() = Registry{};
}
// Returns a copy, empty when the type has no fill, so the caller must test it before calling it.
DialogFactory::CommonDialogFill DialogFactory::GetCommonDialogFill(DialogType type)
{
    auto it = Registrations().fills.find(type);
    return it != Registrations().fills.end() ? it->second : CommonDialogFill{};
}

DialogFactory::DialogFactory() = default;

Bsx::CStringT DialogFactory::GetCancelText() const
{
    return TextOr(str::kCancel, L"Cancel");
}

Bsx::CStringT DialogFactory::GetOkText() const
{
    return TextOr(str::kOK, L"OK");
}

// The alive token goes false first: the OnDestroy handlers from AddDialog can run after the
// factory is gone and read the token before they touch m_dialogs. Windows that still have a handle
// are destroyed here, ahead of their objects, which go with m_windows.
DialogFactory::~DialogFactory()
{
    *m_alive = false;
    for (auto& [type, window] : m_windows) {
        if (window && window->GetHWND())
            window->DestroyWindow();
    }
}

// Keeps the three pointers without owning them and sets flags and count back to nothing shown.
// Dialogs already in m_dialogs and m_currentType are left as they are, so it belongs before the
// first show.
void DialogFactory::Init(DuiLib::CPaintManagerUI* paintManager, DuiLib::CContainerUI* dialogContainer,
                         DuiLib::IDialogBuilderCallback* builderCallback)
{
    m_paintManager = paintManager;
    m_dialogContainer = dialogContainer;
    m_builderCallback = builderCallback;
    for (DialogType type : kDialogTypes)
        m_shownFlags[type] = false;
    m_shownCount = 0;
}

// Reads the flag, not the object: ShowDialog sets the flag before the dialog is built, and window
// dialogs have a flag but no entry in m_dialogs.
bool DialogFactory::IsDialogShown(DialogType type) const
{
    auto it = m_shownFlags.find(type);
    return it != m_shownFlags.end() && it->second;
}

// Null for a type out of range and for one with no dialog at present. A dialog hidden under
// another is still returned.
DuiLib::CControlUI* DialogFactory::GetDialog(DialogType type) const
{
    return IsValidType(type) ? m_dialogs[static_cast<size_t>(TypeNumber(type))] : nullptr;
}

// Also null when the type is shown by a class that is no CommonDialog, so a null here does not
// mean that nothing is shown.
CommonDialog* DialogFactory::GetCommonDialog(DialogType type) const
{
    return dynamic_cast<CommonDialog*>(GetDialog(type));
}

// ----- Showing and closing by type -------------------------------------------------------------

void DialogFactory::ShowDialog(DialogType type, ShowDialogOptions options, Bsx::CStringT text)
{
    // Types that ShowDialog does not build are routed to their own operations, and values without
    // a dialog are refused: a flag without a dialog would leave the pages disabled under nothing.
    switch (GetDialogKind(type)) {
    case DialogKind::None:
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "Class: " << m_className << ", ShowDialog(), no dialog of type "
                                    << TypeNumber(type) << " ";
        m_unshown.push_back("no dialog of type " + std::to_string(TypeNumber(type)));
        return;
    case DialogKind::OwnOnly:
    case DialogKind::Window:
        // Through this path the waiting dialog gets no time-out (0 seconds) and the tip its
        // default of 3000 ms. None of these types becomes m_currentType, so they lie over the
        // current dialog without replacing it.
        if (type == DialogType::Connecting)
            ShowConnectingDialog(text, {}, 0);
        else if (type == DialogType::NormalTip)
            ShowNormalTipDialog(0, false, text);
        else if (type == DialogType::SendProblemReport)
            ShowSendProblemReportDialog();
        else if (type == DialogType::PrivacyPolicy)
            ShowPrivacyPolicyDialog();
        else
            ShowOwnOnlyDialog(type, text);
        return;
    default:
        break;
    }
    // A repeated request for the current dialog would rebuild it and lose what was typed in it;
    // force asks for just that.
    if (!options.force && type == m_currentType)
        return;
    // Tested before any flag changes, so a refused dialog leaves the one on screen and the pages
    // as they were.
    if (YieldsToRingingCall(type) && CallIsRinging()) {
        QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                                   << "Class: " << m_className
                                   << ", ShowDialog(), a call rings, not shown: " << TypeNumber(type) << " ";
        // What the unlock was asked for is dropped as its Cancel drops it.
        if (type == DialogType::UnlockSettings && SettingsLock::GetPendingAction() != -1)
            PostUnlockCancelled();
        return;
    }

    // The new flag goes up before the old one comes down: with one dialog open the count runs 1,
    // 2, 1. The other order would pass through 0 and enable the pages for a moment.
    SetDialogShown(type, true);
    if (options.closeCurrent) {
        // These three can be open without being m_currentType, so they are closed by name. Their
        // close methods cope with nothing being open.
        ClosePrivacyPolicyDialog();
        CloseSendProblemReportDialog(false);
        // When the camera dialog itself is being shown, this takes its flag away again;
        // ShowCameraAdvancedSettingDialog sets it once more further down.
        CloseCameraAdvancedSettingDialog();
        const DialogType current = m_currentType;
        // Removes the current dialog's object; its flag follows below, unless the same type is
        // being shown again by force and must keep it.
        SwitchDialog(current, false, {});
        if (current != type)
            SetDialogShown(current, false);
    }
    // Read before m_currentType is overwritten. Without closeCurrent the former dialog stays in
    // the container, hidden by RestackDialogs and still counted.
    m_previousType = options.rememberPrevious ? m_currentType : DialogType::None;
    // Must be set before SwitchDialog, because BuildDialog passes m_currentType to
    // CommonDialog::Create.
    m_currentType = type;
    SwitchDialog(type, true, text);
    RestackDialogs();
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(QBTNotificationId::DialogShown, 0, 0);
}

// Undoes ShowDialog: the object goes first, then the flag, then the dialog underneath is
// uncovered. m_previousType is not touched, so closing does not by itself bring the previous
// dialog back.
void DialogFactory::CloseDialog(DialogType type)
{
    if (!IsValidType(type))
        return;
    if (GetDialogKind(type) == DialogKind::OwnOnly) {
        // Their own close operations take the object away too; only clearing the flag would
        // leave a dialog on screen over re-enabled pages.
        CloseOwnOnlyDialog(type);
        if (type == m_currentType)
            m_currentType = DialogType::None;
        return;
    }
    SwitchDialog(type, false, {});
    if (type == m_currentType)
        m_currentType = DialogType::None;
    // For a window type the flag is already off by now, set directly by HideWindowDialog, so the
    // count is not lowered for a dialog that never raised it.
    SetDialogShown(type, false);
    RestackDialogs();
}

void DialogFactory::CloseAllDialogs(bool force)
{
    // A meeting's password prompt closed unanswered gives the join up, as its Cancel does: no one
    // can answer it afterwards, and the room would keep waiting for the password and ignore the
    // next join.
    if (IsDialogShown(DialogType::MeetingPassword)) {
        QBT_LOG(logging::LOG_INFO)
            << "[WinQBT]"
            << "DialogFactory: the meeting's password prompt closes unanswered; the join is left ";
        // Done before force is looked at, so the join is left in both cases. Without a service the
        // dialogs are still closed.
        if (IQBTAppService* service = dialog_catalogue::Service())
            service->LeaveJoiningMeeting();
    }
    // During a meeting, dialogs marked keptInMeeting survive unless the caller forces the close.
    if (!force && FrameworkServices::IsInMeeting()) {
        CloseDialogsExceptInMeeting();
        return;
    }
    // Goes by the flags, so waiting dialogs, tips and window dialogs are closed too, although they
    // are not m_currentType.
    for (DialogType type : kDialogTypes) {
        if (IsDialogShown(type))
            CloseDialog(type);
    }
}

// The counterpart of the refusal in ShowDialog: that one stops settings dialogs from opening while
// a call rings, this one closes those already open. Other dialogs stay.
void DialogFactory::CloseDialogsUnderRingingCall()
{
    for (DialogType type : kSettingsDialogs) {
        if (!IsDialogShown(type))
            continue;
        if (type == DialogType::UnlockSettings && SettingsLock::GetPendingAction() != -1)
            PostUnlockCancelled();
        CloseDialog(type);
    }
}

void DialogFactory::CloseDialogsExceptInMeeting()
{
    for (DialogType type : kDialogTypes) {
        // A type without an info entry is not treated as kept, so it is closed when shown.
        if (const DialogTypeInfo* info = GetDialogTypeInfo(type); info && info->keptInMeeting)
            continue;
        if (IsDialogShown(type))
            CloseDialog(type);
    }
}

// Goes by flags rather than m_dialogs, because the first two types are windows and have no object
// there. Other open dialogs do not count as blocking.
bool DialogFactory::IsNoBlockingDialogShown() const
{
    for (DialogType type : {DialogType::SendProblemReport, DialogType::PrivacyPolicy, DialogType::UnlockSettings,
                            DialogType::ConfirmPasscode}) {
        if (IsDialogShown(type))
            return false;
    }
    return true;
}

// Stricter than IsDialogShown: a dialog covered by another has its flag set but was hidden by
// RestackDialogs, and gives false here. For types other than these four the answer is false
// whatever is on screen.
bool DialogFactory::IsDialogVisible(DialogType type) const
{
    if (type != DialogType::MeetingPassword && type != DialogType::ParticipantActionConfirm &&
        type != DialogType::ConfirmPasscode && type != DialogType::SelectDisplay)
        return false;
    DuiLib::CControlUI* dialog = GetDialog(type);
    return dialog && dialog->IsVisible();
}

// Creates or removes the dialog of one type. For common dialogs the flag is the caller's task; the
// camera and window operations set theirs themselves.
void DialogFactory::SwitchDialog(DialogType type, bool show, Bsx::CStringT text)
{
    switch (type) {
    case DialogType::SendProblemReport:
        // The two window types are closed whatever show says; opening them goes through
        // ShowWindowDialog instead.
        CloseSendProblemReportDialog(true);
        return;
    case DialogType::PrivacyPolicy:
        ClosePrivacyPolicyDialog();
        return;
    case DialogType::CameraAdvancedSetting:
        if (show)
            ShowCameraAdvancedSettingDialog(true, text);
        else
            CloseCameraAdvancedSettingDialog();
        return;
    case DialogType::CallRoomSystem:
        BuildCallRoomSystemDialog(show);
        return;
    case DialogType::SelectDisplay:
        BuildSelectDisplayDialog(show, text);
        return;
    case DialogType::PairingCodeInfo:
        BuildPairingCodeInfoDialog(show);
        return;
    default:
        break;
    }
    // Other kinds do nothing here, which lets ShowDialog pass a current type that has no dialog to
    // remove.
    const DialogKind kind = GetDialogKind(type);
    if (kind == DialogKind::Common || kind == DialogKind::OwnShown)
        BuildCommonDialog(type, show, text);
}

void DialogFactory::SetDialogShown(DialogType type, bool shown)
{
    if (!IsValidType(type))
        return;
    bool& flag = m_shownFlags[type];
    // The count moves only when the flag really changes, so setting the same state twice cannot
    // push it off. The pages and the container below are brought in line on every call with a
    // valid type, changed or not.
    if (flag != shown) {
        flag = shown;
        m_shownCount += shown ? 1 : -1;
    }
    DuiLib::CContainerUI* pages = PageController::GetInstance()->GetNormalPageContainer();
    // A window dialog's backdrop holds the pages as a dialog does, until the window goes.
    if (m_shownCount <= 0 && !m_backdrop) {
        if (pages)
            pages->SetEnabled(true);
        if (m_dialogContainer)
            m_dialogContainer->SetVisible(false);
    } else {
        if (pages)
            pages->SetEnabled(false);
        if (m_dialogContainer)
            m_dialogContainer->SetVisible(true);
    }
    // A reader hears the dialog that came, or the page a dialog left.
    ReaderFocus::KeepOnTop();
}

// Leaves m_shownCount alone: the count stands for dialogs in the container, and a window dialog is
// not one of them. Counting it would upset the comparison in ShowWindowDialogBackdrop.
void DialogFactory::SetShownFlagDirect(DialogType type, bool shown)
{
    m_shownFlags[type] = shown;
}

// Brings the container to one visible dialog, the item added last, and matches the on-screen
// keyboard to it. Called after each show or close that may change which item is last.
void DialogFactory::RestackDialogs()
{
    if (!m_dialogContainer)
        return;
    const int count = m_dialogContainer->GetCount();
    if (count == 0) {
        FrameworkServices::CloseVirtualKeyboard();
        return;
    }
    // Left out of both steps below: BuildCallRoomSystemDialog may keep this dialog hidden in the
    // container, and making it visible here would bring back a dialog that was closed.
    DuiLib::CControlUI* callRoomSystem = GetDialog(DialogType::CallRoomSystem);
    DuiLib::CControlUI* last = m_dialogContainer->GetItemAt(count - 1);
    if (last && !last->IsOwnVisible() && last != callRoomSystem)
        last->SetVisible(true);
    // A last item that is no common dialog leaves the keyboard as it is, since only a CommonDialog
    // can say whether it takes input and with which keyboard page.
    if (last && last->GetUserData().find(L"isCommonDialog=true") != std::wstring::npos) {
        if (auto* common = dynamic_cast<CommonDialog*>(last)) {
            if (common->HasKeyboardInput())
                FrameworkServices::ShowVirtualKeyboard(common->GetKeyboardPage());
            else
                FrameworkServices::CloseVirtualKeyboard();
        }
    }
    // Starts below the last item. IsOwnVisible asks for the item's own state, so the result does
    // not hang on whether the container is visible at the moment.
    for (int i = count - 2; i >= 0; --i) {
        DuiLib::CControlUI* child = m_dialogContainer->GetItemAt(i);
        if (child && child->IsOwnVisible() && child != callRoomSystem)
            child->SetVisible(false);
    }
}

// ----- Building -----------------------------------------------------------------------------

DuiLib::CControlUI* DialogFactory::BuildDialog(DialogType type, const Bsx::CStringT& text)
{
    DialogBuildContext context;
    context.dialogType = type;
    context.text = text;
    return BuildDialog(context);
}

DuiLib::CControlUI* DialogFactory::BuildDialog(const DialogBuildContext& request)
{
    // Works on a copy, and the factory's own paint manager and callback replace whatever the
    // request held.
    DialogBuildContext context = request;
    context.paintManager = m_paintManager;
    context.builderCallback = m_builderCallback;
    const DialogType type = context.dialogType;
    // The connecting dialog shows no text when only the animation is asked for.
    const Bsx::CStringT text = context.animationOnly ? Bsx::CStringT() : context.text;
    Registry& registry = Registrations();
    // A builder that returns null is no failure yet: the fill for the same type is tried next.
    if (auto own = registry.own.find(type); own != registry.own.end() && own->second) {
        if (DuiLib::CControlUI* dialog = own->second(context))
            return dialog;
    }
    if (auto fill = registry.fills.find(type); fill != registry.fills.end() && fill->second) {
        CommonDialog* dialog = CommonDialog::Create(m_paintManager, m_builderCallback, m_currentType);
        auto fn = fill->second;
        // The fill waits for OnInit, which AddDialog brings about, so the dialog returned here is
        // still without its texts and handlers. Function and text are captured by value because
        // the registration may change before then.
        dialog->OnInit += DuiLib::MakeDelegate(this, [dialog, fn, text](DuiLib::CControlUI*) {
            fn(*dialog, text);
            return true;
        });
        return dialog;
    }
    // Start-up registers every type; one missing is a fault of the build.
    QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                << "DialogFactory::BuildDialog(), no dialog is registered for type = "
                                << TypeNumber(type) << " (" << TypeName(type) << ") ";
    m_unshown.push_back("no dialog is registered for type " + std::to_string(TypeNumber(type)));
    // AddDialog ignores null, so the caller needs no test of its own.
    return nullptr;
}

// Puts the dialog in its type's slot and in the container, then makes sure it is initialised and
// visible. A dialog still in the slot must have been removed before.
void DialogFactory::AddDialog(DialogType type, DuiLib::CControlUI* dialog)
{
    if (!dialog)
        return;
    // Only a weak reference is captured, so a dialog destroyed after the factory finds the token
    // gone or false and leaves the slots alone.
    std::weak_ptr<bool> alive = m_alive;
    const auto slot = static_cast<size_t>(type);
    dialog->OnDestroy += DuiLib::MakeDelegate(this, [this, alive, slot, dialog](DuiLib::CControlUI*) {
        auto token = alive.lock();
        // The comparison protects a successor: an old dialog destroyed late must not clear the
        // slot that a newer one of the same type has taken.
        if (token && *token && m_dialogs[slot] == dialog)
            m_dialogs[slot] = nullptr;
        return true;
    });
    // Filled before the dialog is added, because adding can initialise it, and its fill may
    // already look itself up through GetDialog.
    m_dialogs[slot] = dialog;
    // A reader hears it as a dialog, named by its title.
    if (DuiLib::CAccProxyObject* proxy = dialog->GetAccProxyObject())
        proxy->SetRole(DuiLib::AccRole::Dialog);
    if (m_dialogContainer) {
        m_dialogContainer->Add(dialog);
    }
    // Outside an initialised container the dialog is still built and filled.
    if (!dialog->IsInited())
        dialog->Init();
    dialog->SetVisible(true);
}

void DialogFactory::RemoveDialog(DialogType type)
{
    if (!IsValidType(type))
        return;
    DuiLib::CControlUI* dialog = m_dialogs[static_cast<size_t>(TypeNumber(type))];
    if (!dialog)
        return;
    // Emptied before the object goes, so code that runs during the removal no longer finds a
    // dialog on its way out.
    m_dialogs[static_cast<size_t>(TypeNumber(type))] = nullptr;
    dialog->SetVisible(false);
    // Three cases: an item of the container is taken out by it, a dialog without a parent is
    // deleted here, and one that sits in some other parent is left to that parent.
    if (m_dialogContainer && m_dialogContainer->GetItemIndex(dialog) >= 0)
        m_dialogContainer->Remove(dialog);
    else if (!dialog->GetParent())
        delete dialog;
    ReaderFocus::KeepOnTop();
}

void DialogFactory::BuildCommonDialog(DialogType type, bool show, const Bsx::CStringT& text)
{
    if (!IsValidType(type))
        return;
    // Copied: a step may register or clear registrations (tests) while it runs.
    CommonDialogSteps steps;
    if (auto it = Registrations().steps.find(type); it != Registrations().steps.end())
        steps = it->second;
    // Runs on showing as well as on hiding, told apart by its argument, while the old dialog of
    // the type still exists; a step that must read from it has its last chance here.
    if (steps.beforeRemove)
        steps.beforeRemove(show);
    // Showing starts from nothing as well, so a common dialog is built anew each time and keeps
    // nothing typed before.
    RemoveDialog(type);
    if (!show) {
        if (steps.afterHide)
            steps.afterHide();
        return;
    }
    if (steps.beforeCreate)
        steps.beforeCreate();
    AddDialog(type, BuildDialog(type, text));
    // Runs even when no dialog could be built, so a step has to reckon with GetDialog returning
    // null.
    if (steps.afterShow)
        steps.afterShow();
}

void DialogFactory::BuildCallRoomSystemDialog(bool show)
{
    // Decides what becomes of an existing dialog: when set, it is hidden and stays in its slot for
    // the next show; otherwise it is removed and the next show builds a new one.
    bool onlyHide = false;
    (void)QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_CallH323RoomSystemOnlyHide, onlyHide);
    if (DuiLib::CControlUI* dialog = GetDialog(DialogType::CallRoomSystem)) {
        dialog->SetVisible(false);
        if (!onlyHide)
            RemoveDialog(DialogType::CallRoomSystem);
    }
    if (!show)
        return;
    // The kept dialog comes back with what was dialled in it.
    if (DuiLib::CControlUI* kept = GetDialog(DialogType::CallRoomSystem)) {
        kept->SetVisible(true);
        return;
    }
    DialogBuildContext context;
    context.dialogType = DialogType::CallRoomSystem;
    // Read at the build, so a dialog that was kept and shown again still has the meeting info of
    // its first showing.
    context.thirdPartyMeeting = QBTAppData::GetInstance()->GetThirdPartyMeetingInfo();
    AddDialog(DialogType::CallRoomSystem, BuildDialog(context));
}

void DialogFactory::BuildSelectDisplayDialog(bool show, Bsx::CStringT text)
{
    // Removed even when it is to be shown again, because the local-share flag is handed over at
    // the build.
    RemoveDialog(DialogType::SelectDisplay);
    if (!show)
        return;
    DialogBuildContext context;
    context.dialogType = DialogType::SelectDisplay;
    // The text only carries the flag; it is no text of the dialog.
    context.localShare = text.find(L"isLocalShare=true") != std::wstring::npos;
    AddDialog(DialogType::SelectDisplay, BuildDialog(context));
}

void DialogFactory::BuildPairingCodeInfoDialog(bool show)
{
    RemoveDialog(DialogType::PairingCodeInfo);
    if (show)
        AddDialog(DialogType::PairingCodeInfo, BuildDialog(DialogType::PairingCodeInfo, {}));
}

// Off and then on leaves the count one higher if the dialog was closed and unchanged if it was
// open. m_currentType stays, and this method does not hide the dialogs underneath.
void DialogFactory::ShowOwnOnlyDialog(DialogType type, const Bsx::CStringT& text)
{
    RemoveDialog(type);
    SetDialogShown(type, false);
    SetDialogShown(type, true);
    AddDialog(type, BuildDialog(type, text));
}

void DialogFactory::CloseOwnOnlyDialog(DialogType type)
{
    // The timer goes with its dialog; left running, it would close the next dialog of the same
    // type too early.
    if (type == DialogType::Connecting && m_connectingTimer) {
        KillTimer(m_connectingTimer);
        m_connectingTimer = 0;
    }
    if (type == DialogType::NormalTip && m_tipTimer) {
        KillTimer(m_tipTimer);
        m_tipTimer = 0;
        m_tipHideMs = 0;
    }
    RemoveDialog(type);
    SetDialogShown(type, false);
    // The dialog it covered comes back: a tip or a wait closed over a passcode leaves it usable.
    RestackDialogs();
}

// ----- Types with operations of their own ---------------------------------------------------

void DialogFactory::ShowConnectingDialog(Bsx::CStringT text, ConnectingDialogOptions options, int seconds)
{
    // The proxy sign-in would otherwise stay open under the waiting dialog.
    CloseDialog(DialogType::ProxyAuth);
    // A new call starts its own countdown, so the one of an earlier waiting dialog must not go on.
    if (m_connectingTimer) {
        KillTimer(m_connectingTimer);
        m_connectingTimer = 0;
    }
    RemoveDialog(DialogType::Connecting);
    SetDialogShown(DialogType::Connecting, false);
    SetDialogShown(DialogType::Connecting, true);
    DialogBuildContext context;
    context.dialogType = DialogType::Connecting;
    context.text = std::move(text);
    context.animationOnly = options.animationOnly;
    context.transparent = options.transparent;
    // 5 seconds become 5000 ms; zero or less means no time-out, and the dialog stays until it is
    // closed.
    context.timeoutMs = seconds > 0 ? static_cast<UINT>(seconds) * 1000u : 0;
    AddDialog(DialogType::Connecting, BuildDialog(context));
    // A connecting dialog class of its own keeps its own time-out; the factory's stands in for
    // the placeholder only.
    const auto own = Registrations().own.find(DialogType::Connecting);
    const bool ownTimeout = own != Registrations().own.end() && own->second &&
                            GetDialog(DialogType::Connecting) != nullptr &&
                            GetDialog(DialogType::Connecting)->GetName() == L"ConnectingDialog";
    // Also started when no dialog could be built: the flag set above would otherwise keep the
    // pages disabled with nothing to end it.
    if (context.timeoutMs > 0 && !ownTimeout)
        m_connectingTimer = SetTimer(0, context.timeoutMs);
}

void DialogFactory::CloseConnectingDialog()
{
    CloseOwnOnlyDialog(DialogType::Connecting);
}

void DialogFactory::ShowNormalTipDialog(int seconds, bool withAnimation, Bsx::CStringT text)
{
    if (m_tipTimer) {
        KillTimer(m_tipTimer);
        m_tipTimer = 0;
    }
    RemoveDialog(DialogType::NormalTip);
    SetDialogShown(DialogType::NormalTip, false);
    SetDialogShown(DialogType::NormalTip, true);
    DialogBuildContext context;
    context.dialogType = DialogType::NormalTip;
    context.text = std::move(text);
    context.transparent = true;
    context.withAnimation = withAnimation;
    // For example, 0 gives 3000 ms, 4 gives 4000, 10 gives 10000 and 25 also 10000, so a tip
    // leaves by itself in every case.
    context.timeoutMs = seconds <= 0   ? kTipDefaultMs
                        : seconds > 10 ? kTipLongestMs
                                       : static_cast<UINT>(seconds) * 1000u;
    AddDialog(DialogType::NormalTip, BuildDialog(context));
    m_tipHideMs = context.timeoutMs;
    m_tipTimer = SetTimer(0, m_tipHideMs);
}

void DialogFactory::CloseNormalTipDialog()
{
    CloseOwnOnlyDialog(DialogType::NormalTip);
}

// The two close methods kill their timer, so each of those fires once per showing. The passcode
// wait is handed on without being stopped here.
void DialogFactory::OnTimer(uintptr_t id)
{
    if (id == m_connectingTimer) {
        CloseConnectingDialog();
    } else if (id == m_tipTimer) {
        CloseNormalTipDialog();
    } else if (id == m_passcodeWaitTimer) {
        RefreshPasscodeWait();
    }
}

void DialogFactory::ShowRoomProfilesDialog()
{
    ShowOwnOnlyDialog(DialogType::RoomProfiles, {});
}
void DialogFactory::CloseRoomProfilesDialog()
{
    CloseOwnOnlyDialog(DialogType::RoomProfiles);
}
void DialogFactory::ShowCombinedMicConfirmDialog(Bsx::CStringT microphoneId)
{
    // The microphone's id travels in the text argument; the dialog's builder receives it as
    // context.text.
    ShowOwnOnlyDialog(DialogType::CombinedMicConfirm, microphoneId);
}
void DialogFactory::CloseCombinedMicConfirmDialog()
{
    CloseOwnOnlyDialog(DialogType::CombinedMicConfirm);
}
void DialogFactory::ShowAudioEchoTestLevelInfoDialog()
{
    // The proxy sign-in gives way, as it does to the waiting dialog.
    CloseDialog(DialogType::ProxyAuth);
    ShowOwnOnlyDialog(DialogType::AudioEchoTestLevelInfo, {});
}
void DialogFactory::CloseAudioEchoTestLevelInfoDialog()
{
    CloseOwnOnlyDialog(DialogType::AudioEchoTestLevelInfo);
}
void DialogFactory::ShowFeedbackDialog()
{
    CloseDialog(DialogType::ProxyAuth);
    ShowOwnOnlyDialog(DialogType::Feedback, {});
}
void DialogFactory::CloseFeedbackDialog()
{
    // With nothing open it does nothing, since CloseOwnOnlyDialog would still restack and so could
    // open or close the on-screen keyboard.
    if (GetDialog(DialogType::Feedback) || IsDialogShown(DialogType::Feedback))
        CloseOwnOnlyDialog(DialogType::Feedback);
}

void DialogFactory::ShowCameraAdvancedSettingDialog(bool show, Bsx::CStringT cameraId)
{
    // False asks for nothing; hiding is the task of CloseCameraAdvancedSettingDialog.
    if (!show)
        return;
    SetDialogShown(DialogType::CameraAdvancedSetting, true);
    DuiLib::CControlUI* dialog = GetDialog(DialogType::CameraAdvancedSetting);
    // The reuse below happens when the dialog is still open, for example on a ShowDialog without
    // closeCurrent; with closeCurrent it was removed just before and is built here.
    if (!dialog) {
        AddDialog(DialogType::CameraAdvancedSetting, BuildDialog(DialogType::CameraAdvancedSetting, cameraId));
        return;
    }
    // The dialog is reused: it must show the camera asked for now, not the one it was built for.
    Registry& registry = Registrations();
    // A dialog class of its own takes the new camera through its registered reinit; a plain
    // CommonDialog shows the id as its message, and hides the message when the id is empty.
    if (auto reinit = registry.reinit.find(DialogType::CameraAdvancedSetting);
        reinit != registry.reinit.end() && reinit->second) {
        reinit->second(dialog, cameraId);
    } else if (auto* placeholder = dynamic_cast<CommonDialog*>(dialog)) {
        placeholder->SetMessage(cameraId);
        placeholder->ShowMessage(!cameraId.empty());
    }
    dialog->SetVisible(true);
}

void DialogFactory::CloseCameraAdvancedSettingDialog()
{
    // ShowDialog calls this on each closeCurrent, mostly with no camera dialog there. Object and
    // flag are both tested, so a flag left without an object is cleared as well.
    if (!GetDialog(DialogType::CameraAdvancedSetting) && !IsDialogShown(DialogType::CameraAdvancedSetting))
        return;
    RemoveDialog(DialogType::CameraAdvancedSetting);
    SetDialogShown(DialogType::CameraAdvancedSetting, false);
}

// ----- Window dialogs -------------------------------------------------------------------------

void DialogFactory::ShowWindowDialog(DialogType type)
{
    const char* logText = type == DialogType::SendProblemReport
                              ? "DialogFactory::ShowSendProblemReportDialog() m_pm == NULL"
                              : "DialogFactory::ShowPrivacyPolicyDialog() m_pm == NULL";
    // The main window is reached through the paint manager, so nothing can be shown before Init
    // has supplied one.
    if (!m_paintManager) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] " << logText << " ";
        return;
    }
    auto builder = Registrations().windows.find(type);
    if (builder == Registrations().windows.end() || !builder->second) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "DialogFactory::ShowWindowDialog(), no window is registered for type = "
                                    << TypeNumber(type) << " (" << TypeName(type) << ") ";
        m_unshown.push_back("no window is registered for type " + std::to_string(TypeNumber(type)));
        return;
    }
    // The object stays in m_windows between showings. One that was only hidden still has its
    // handle and is shown again; one that was destroyed gets a new handle from Create below.
    std::unique_ptr<QBTWindowBase>& window = m_windows[type];
    if (!window)
        window = builder->second();
    if (!window)
        return;
    const HWND owner = m_paintManager->GetPaintWindow();
    auto* ownerWindow = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(owner));
    // Without a main window to measure the place is empty, and the window is then not moved
    // further down.
    const RECT place = ownerWindow ? WindowDialogPlace(type, ownerWindow->GetWindowRect()) : RECT{};
    if (!window->GetHWND()) {
        const UINT nameId = type == DialogType::SendProblemReport ? str::kSendProblemReport : str::kPrivacyPolicy;
        // Created on its place, so that it is a pop-up over the main window.
        window->Create(owner, LoadStringFromRes(nameId).c_str(), kPopupStyle, 0, place.left, place.top,
                       place.right - place.left, place.bottom - place.top);
    }
    // Asked again because Create may have failed; the pages are not put under a backdrop for a
    // window that does not exist.
    if (window->GetHWND()) {
        // Needed for a window that is reused: the main window may have been moved or resized since
        // it was last shown.
        if (ownerWindow)
            window->MoveWindow(place);
        ShowWindowDialogBackdrop(true);
        window->ShowWindow(true, true);
        ReaderFocus::WindowDialogShown(window->GetPaintManager(), true);
    }
    SetShownFlagDirect(type, true);
}

// May be called with nothing open, as ShowDialog does; the handle test then skips the window part.
// With destroy the window goes for good, otherwise it is hidden and keeps its state.
void DialogFactory::HideWindowDialog(DialogType type, bool destroy)
{
    ShowWindowDialogBackdrop(false);
    if (type == DialogType::SendProblemReport)
        FrameworkServices::CloseVirtualKeyboard();
    // Looked up with find, so that closing a type never shown adds no empty entry to m_windows.
    auto it = m_windows.find(type);
    if (it != m_windows.end() && it->second && it->second->GetHWND()) {
        ReaderFocus::WindowDialogShown(it->second->GetPaintManager(), false);
        if (destroy)
            it->second->DestroyWindow();
        else
            it->second->ShowWindow(false, false);
    }
    SetShownFlagDirect(type, false);
    // The main window has the keyboard again: a reader hears where its focus is.
    ReaderFocus::WindowActivated(true);
}

void DialogFactory::ShowSendProblemReportDialog()
{
    ShowWindowDialog(DialogType::SendProblemReport);
}
void DialogFactory::CloseSendProblemReportDialog(bool destroy)
{
    HideWindowDialog(DialogType::SendProblemReport, destroy);
}
void DialogFactory::ShowPrivacyPolicyDialog()
{
    ShowWindowDialog(DialogType::PrivacyPolicy);
}
void DialogFactory::ClosePrivacyPolicyDialog()
{
    // Hidden, not destroyed, so the next showing reuses the same window.
    HideWindowDialog(DialogType::PrivacyPolicy, false);
}

void DialogFactory::ShowWindowDialogBackdrop(bool show)
{
    // Noted before the pointer is cleared: on a hide the pages are given back only if a backdrop
    // was there to hold them.
    const bool hadBackdrop = m_backdrop != nullptr;
    // The old backdrop is removed on a show too, so there is one at most and the new one lies on
    // top of the dialogs present.
    if (m_backdrop) {
        CommonDialog* old = m_backdrop;
        m_backdrop = nullptr;
        old->SetVisible(false);
        if (m_dialogContainer) {
            m_dialogContainer->Remove(old);
            // With the backdrop out, the items left should match the counted dialogs. A difference
            // is logged and nothing is corrected.
            if (m_dialogContainer->GetCount() != m_shownCount) {
                QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                            << "MainWindowContainer item count inconsistent ";
            }
            if (m_shownCount <= 0)
                m_dialogContainer->SetVisible(false);
        } else {
            delete old;
        }
    }
    // The pages under a window dialog take no touch, as under any dialog (a page that holds a
    // dialog of its own, the panel's settings, is not disabled by that one); when it goes they
    // are given back unless a dialog or a most-top page still holds them.
    PageController* pageController = PageController::GetInstance();
    // Hiding with one dialog still counted keeps the pages disabled; with a count of 0 and no
    // most-top page they are enabled again.
    if (DuiLib::CContainerUI* pages = pageController->GetNormalPageContainer(); pages && (show || hadBackdrop))
        pages->SetEnabled(!show && m_shownCount <= 0 && pageController->GetMostTopPageType() == PageType::None);
    if (!show || !m_dialogContainer)
        return;
    // A CommonDialog with its parts and box hidden, just to cover the container. It is in neither
    // m_dialogs nor the count, so SetDialogShown tests m_backdrop separately.
    m_backdrop = CommonDialog::Create(m_paintManager, m_builderCallback, m_currentType);
    m_dialogContainer->Add(m_backdrop);
    m_backdrop->HideAllParts();
    m_backdrop->ShowBox(false);
    m_backdrop->SetVisible(true);
    // The container may be hidden because the count is 0, and the backdrop would then cover
    // nothing.
    m_dialogContainer->SetVisible(true);
}
