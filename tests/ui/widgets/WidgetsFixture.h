#pragma once

// The whole program headless (RoomAppTest) with what the widget suites look at besides: the
// accessibility events the menus send, and the picture caches emptied after each test.

#include <vector>

#include "duilib/UIAccNotify.h"
#include "support/app/RoomAppFixture.h"
#include "ui/framework/QMPicture.h"
#include "win/MessageLoop.h"

struct AccEvent {
    DWORD event = 0;
    HWND hwnd = nullptr;
    LONG child = 0;
};

class WidgetsTest : public RoomAppTest {
protected:
    void SetUp() override
    {
        RoomAppTest::SetUp();
        m_accListener = DuiLib::AddAccEventListener([this](DWORD event, HWND hwnd, LONG, LONG child) {
            accEvents.push_back(AccEvent{event, hwnd, child});
        });
    }
    void TearDown() override
    {
        DuiLib::RemoveAccEventListener(m_accListener);
        CQMPicture::ClearPictureCache();
        RoomAppTest::TearDown();
    }
    [[nodiscard]] int CountAcc(DWORD event) const
    {
        int n = 0;
        for (const AccEvent& e : accEvents)
            n += e.event == event ? 1 : 0;
        return n;
    }

    std::vector<AccEvent> accEvents;

private:
    int m_accListener = 0;
};
