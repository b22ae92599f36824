#pragma once

// Shows the main window's top-level pages by page type. Pages live in the normal-page container
// (or the most-top container for types 11 and 16); the current page is the last visible child of
// the normal-page container. Pages of other parts of the program are registered here by type, so
// the framework never includes a page's header. Start-up registers a page for every type; a type
// without one is a fault of the build: it is logged at error level and no page is shown.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bsx/BsxString.h"
#include "core/PageType.h"
#include "core/QBTScreens.h"
#include "duilib/UIlib.h"

struct PageBuildContext {
    DuiLib::CPaintManagerUI* paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* owner = nullptr;
    PageType pageType = PageType::None;
    // Type 20: the call page in its sharing-page form; type 22: opened over the sharing page.
    bool marked = false;
};

struct PageRegistration {
    // Builds the page (its tag set to its type); null when it cannot be built.
    std::function<DuiLib::CControlUI*(const PageBuildContext&)> create;
    // Type 1: receives the show parameter after every show (the sign-in page's message line).
    std::function<void(DuiLib::CControlUI* page, const Bsx::CStringT& parameter)> showParameter;
    // Type 25: enables or disables the page's content under a dialog.
    std::function<void(DuiLib::CControlUI* page, bool enabled)> setContentEnabled;
};

class PageController : public IPageController {
public:
    static PageController* GetInstance();
    // The main window's destructor deletes the controller (tests too); the next GetInstance
    // creates a new one.
    static void DestroyInstance();

    // Registrations outlive the controller; a later registration of a type replaces the earlier.
    static void RegisterPageFactory(PageType type, PageRegistration registration);
    static void RegisterPageFactory(PageType type, std::function<DuiLib::CControlUI*(const PageBuildContext&)> create);
    static void ClearPageFactories();

    ~PageController() override;
    PageController(const PageController&) = delete;
    PageController& operator=(const PageController&) = delete;

    void Init(DuiLib::CPaintManagerUI* paintManager, DuiLib::CContainerUI* normalPageContainer,
              DuiLib::IDialogBuilderCallback* owner, DuiLib::CContainerUI* mostTopContainer);

    void ShowPage(PageType type, bool hideCurrent, Bsx::CStringT parameter) override;
    void HideCurrentPage() override;
    [[nodiscard]] PageType GetCurrentPageType() const override;
    [[nodiscard]] bool IsCurrentPage(PageType type) const override;
    void ShowMostTopPage(PageType type) override;
    void HideMostTopPage() override;
    void ShowDimScreenBlank() override;
    void HideDimScreenBlank() override;
    void ReshowSharingPage();
    void SetMeetingPageEnabled(bool enabled);
    [[nodiscard]] DuiLib::CControlUI* FindPageOfControl(DuiLib::CControlUI* control) const;
    void SwitchPage(bool show, Bsx::CStringT parameter, PageType type);

    // The per-type switches that the sharing page and the set-up pages call directly.
    void SwitchSharingPage(bool show) { SwitchPage(show, {}, PageType::SharingPage); }
    void SwitchSelectLocationPage(bool show) { SwitchPage(show, {}, PageType::SelectLocation); }
    void SwitchAddCalendarResourcePage(bool show) { SwitchPage(show, {}, PageType::AddCalendarResource); }

    [[nodiscard]] PageType GetPreviousPageType() const { return m_previousPageType; }
    [[nodiscard]] PageType GetMostTopPageType() const override { return m_mostTopPageType; }
    // The page the no-network page hid, until it comes back (PageType::None when none is hidden).
    [[nodiscard]] PageType GetPageHiddenByNoNetwork() const { return m_pageHiddenByNoNetwork; }
    // The page of a type, null when absent (19 and 20 share one).
    [[nodiscard]] DuiLib::CControlUI* GetPage(PageType type) const;
    [[nodiscard]] DuiLib::CContainerUI* GetNormalPageContainer() const override { return m_normalContainer; }
    [[nodiscard]] DuiLib::CContainerUI* GetMostTopContainer() const { return m_mostTopContainer; }
    // The page requests since the last call that showed nothing (a type that does not exist, has
    // no registration, or whose page could not be built), each in words; the list is emptied.
    [[nodiscard]] std::vector<std::string> TakeUnshownRequests() { return std::exchange(m_unshown, {}); }

private:
    PageController();

    static constexpr size_t SlotOf(PageType type)
    {
        return static_cast<size_t>(TypeNumber(type == PageType::InCallSecond ? PageType::InCall : type));
    }
    DuiLib::CControlUI*& Slot(PageType type) { return m_pages[SlotOf(type)]; }
    [[nodiscard]] DuiLib::CContainerUI* ContainerOf(const PageTypeInfo& info) const;
    DuiLib::CControlUI* BuildPage(PageType type, bool marked);
    void RemovePage(const PageTypeInfo& info);
    [[nodiscard]] DuiLib::CControlUI* TopVisiblePage() const;
    [[nodiscard]] DuiLib::CControlUI* FirstVisiblePage() const;
    void CloseWindowDialogs();
    static void SetControlEnabled(DuiLib::CControlUI* control, bool enabled);
    [[nodiscard]] DuiLib::CControlUI* FindInPage(PageType type, const wchar_t* name) const;

    Bsx::CStringT m_className{L"PageController"};
    std::vector<std::string> m_unshown;
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::CContainerUI* m_normalContainer = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    PageType m_previousPageType = PageType::None;
    PageType m_mostTopPageType = PageType::None;
    // The page the no-network page hid, shown again when it goes and nothing took its place.
    PageType m_pageHiddenByNoNetwork = PageType::None;
    std::array<DuiLib::CControlUI*, kLastPageType + 1> m_pages{};
    DuiLib::CContainerUI* m_mostTopContainer = nullptr;
    // Lets a page destroyed after the controller skip its clean-up callback.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
