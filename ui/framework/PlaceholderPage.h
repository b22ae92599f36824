#pragma once

// The page a type shows until its own page class is registered with the page controller: a plain
// panel that carries the type's number and name, with the shape every page follows (its tag is
// its type, it is built with the paint manager and the owner). Its Back button hides it and
// brings back the page it was shown over, so a stand-in is never a dead end.

#include "duilib/UIlib.h"
#include "ui/framework/PageType.h"

class PlaceholderPage : public DuiLib::CContainerUI {
public:
    PlaceholderPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner, int pageType);
    ~PlaceholderPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    [[nodiscard]] int GetPageType() const { return m_pageType; }
    // The text a caller handed to the show (the sign-in page's message line); empty otherwise.
    void SetParameter(const std::wstring& parameter);
    [[nodiscard]] const std::wstring& GetParameter() const { return m_parameter; }
    // How often the page was made visible (a shown page refreshes on each show).
    [[nodiscard]] int GetShowCount() const { return m_showCount; }
    // The mark some types get before they are added (call page in its sharing form, phone page
    // opened over the sharing page).
    void SetMarked(bool marked) { m_marked = marked; }
    [[nodiscard]] bool IsMarked() const { return m_marked; }
    // The page that was current when this one was shown over it (0 for none).
    void SetCoveredPageType(int type) { m_coveredPageType = type; }
    [[nodiscard]] int GetCoveredPageType() const { return m_coveredPageType; }
    [[nodiscard]] DuiLib::CButtonUI* GetBackButton() const { return m_back; }

    // "<type>: <name>".
    [[nodiscard]] static std::wstring TitleOf(int pageType);

private:
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    int m_pageType = 0;
    std::wstring m_parameter;
    int m_showCount = 0;
    bool m_marked = false;
    int m_coveredPageType = 0;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_message = nullptr;
    DuiLib::CButtonUI* m_back = nullptr;
};
