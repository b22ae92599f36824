/*
 * Offers the interface languages in a popup menu and restarts the program when another one is
 * picked. Init must succeed once before Popup shows anything. Popup loads the languages into
 * m_languages and uses their indexes as menu ids, which OnMenuAction turns back into a language.
 * The choice is stored first, and only then is the restart arranged.
 */
#include "ui/pages/settings/SwitchLanguageDialog.h"

#include <string>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonPopupMenu.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/MainWindow.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

namespace K = QBTKeyConstants;

namespace {

constexpr const wchar_t* kMarkPicture = L"SWITCHCAMERA_SELECTED.png";
constexpr int kNotStoredTipSeconds = 6;

} // namespace

SwitchLanguageDialog::SwitchLanguageDialog()
{
    CreateStreamFromResource(nullptr, L"ToolTipBottom.png", L"REVIRADAVAZ", m_background);
}

SwitchLanguageDialog::~SwitchLanguageDialog()
{
    // The menu goes before the picture, since OnMenuCustomDraw paints the menu's background from
    // it.
    m_menu.DestroyMenu();
    m_background.Free();
}

bool SwitchLanguageDialog::Init(HWND owner)
{
    m_owner = owner;
    // After a failure here m_created is not set, and Popup returns without showing a menu.
    if (!owner || !win::IsWindow(owner))
        return false;
    m_menu.InitMenu(owner, this, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1},
                    MakeMenuImageInfo(L"Menu_seperatorbk_default.png"), MakeMenuImageInfo(L"SwitchCamera_Selected.png"),
                    kMarginLeft, 9, 25, 29, true);
    m_menu.SetTextColors(0, 0);
    m_menu.SetLeftPadding(16);
    m_menu.SetRightPadding(16);
    m_menu.SetFontSize(kFontSize);
    m_menu.SetRightImageGap(10);
    m_menu.SetTextAlign(0);
    m_created = true;
    return true;
}

// Centres the content on the anchor and puts the menu's bottom edge at it: anchor (500, 400),
// content 200 wide and a menu 120 high give x = 400 - kMarginLeft and y = 280.
POINT SwitchLanguageDialog::PopupOrigin(POINT anchor, int contentWidth, int menuHeight)
{
    return POINT{anchor.x - contentWidth / 2 - kMarginLeft, anchor.y - menuHeight};
}

void SwitchLanguageDialog::Popup(POINT anchor)
{
    m_loaded = LoadMenuItems(kMenuId, m_languages);
    if (!m_loaded) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: SwitchLanguageDialog, Popup(), Cannot find menu resource ";
        return;
    }
    if (!m_created)
        return;
    const UINT current = QBTController::GetInstance()->GetUILanguageId();
    m_menu.RemoveAllItems();
    for (size_t i = 0; i < m_languages.size(); ++i) {
        const int id = static_cast<int>(i);
        const std::wstring text = m_languages[i].text.substr(0, kMaxTextChars);
        m_menu.AddItem(id, text, L"", 0, 0, false, kItemHeight, 0, L"", L"");
        if (m_languages[i].id == current) {
            m_menu.SetItemRightImage(id, kMarkPicture, 0);
            m_menu.ShowItemImage(id, true);
        }
        // Dividers get ids moved up by kDividerIdOffset, to keep them apart from the language
        // indexes.
        m_menu.AddItem(kDividerIdOffset + id, L"", L"", 0, 0, true, 1, 0, L"", L"");
    }
    // The menu can be measured only now that all its items are in, and its origin depends on that
    // size.
    const int contentWidth = m_menu.UpdateContentWidth();
    RECT rect{};
    m_menu.GetMenuRect(rect);
    m_lastOrigin = PopupOrigin(anchor, contentWidth, rect.bottom - rect.top);
    m_menu.TrackPopup(m_owner, m_lastOrigin, false, false, 0, false, false, nullptr);
}

void SwitchLanguageDialog::OnMenuAction(int id)
{
    if (!m_loaded) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: SwitchLanguageDialog, OnMenuAction(), Cannot find menu resource ";
        return;
    }
    // Drops ids that name no language.
    if (id < 0 || id >= static_cast<int>(m_languages.size()))
        return;
    QBTController* controller = QBTController::GetInstance();
    const UINT chosen = m_languages[static_cast<size_t>(id)].id;
    if (chosen == controller->GetUILanguageId())
        return;
    QBT_LOG(1) << "[WinQBT]"
               << "Class: SwitchLanguageDialog, OnMenuAction(), language " << chosen << " ";
    QBTAppData* store = QBTAppData::GetInstance();
    // The restarted program has to find the new language in the settings file, so nothing below
    // runs unless it was stored.
    const bool stored = store->SetValueToLocalConfig(K::kLanguageIdKey, std::to_wstring(chosen), K::kSettingsFileName);
    if (!stored) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: SwitchLanguageDialog, OnMenuAction(), the language could not be stored ";
        // The folder that would not take the language kept no sign-in either: a restart would come
        // back signed out. The language stays as it is, and the screen says why.
        DialogFactory::GetInstance()->ShowNormalTipDialog(
            kNotStoredTipSeconds, false,
            dialog_catalogue::FormatText(str::kTheLanguageCannotChangeWhileSettings,
                                         QBTLocalDataUtils::GetInstance()->GetDataFolder()));
        return;
    }
    QBTController::SetSettingsReturnForRestart(true);
    controller->SetRestartOnExit(true);
    // The controller is told whether the restart request was sent; without an IPCConnectMgr
    // instance none is created and the answer is false.
    const bool handed = IPCConnectMgr::HasInstance() && IPCConnectMgr::GetInstance()->SendRestart();
    controller->SetRestartHandedToRoomApp(handed);
    // Exit comes by timer, after the restart flags above are set.
    if (MainWindow* main = MainWindow::GetInstance())
        main->SetExitProcessTimer(kExitDelayMs);
}

void SwitchLanguageDialog::OnMenuCustomDraw(cairo_t* dc, const RECT& rect)
{
    CommonPopupMenu::DrawTooltipBackground(m_background, m_menu, dc, rect);
}
