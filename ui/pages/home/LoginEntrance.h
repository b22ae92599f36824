#pragma once

// What the main page shows in its content frame while the room is used without a signed-in
// account: a welcome, Sign In (opens the e-mail sign-in page) and Start Test Meeting (hidden in
// this build). It has no page type; the main page creates it and destroys it with its sub-pages.

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"

class LoginEntrance : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 139;
    // How long the test meeting's waiting dialog may stay up when no answer comes.
    static constexpr int kTestMeetingWaitSeconds = 60;

    LoginEntrance(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;

private:
    bool OnButtonNotify(DuiLib::TNotifyUI* msg);
    void UpdateTexts();
    void OnSignIn();
    void OnStartTestMeeting();

    Bsx::CStringT m_className{L"LoginEntrance"};
    DuiLib::CLabelUI* m_welcome = nullptr;
    DuiLib::CButtonUI* m_signIn = nullptr;
    DuiLib::CButtonUI* m_testMeeting = nullptr;
    DuiLib::CControlUI* m_paired = nullptr;
};
