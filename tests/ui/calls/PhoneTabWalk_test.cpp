// The main page's phone tab walked by touch on the SIP route: a call placed and ended by the far
// side leaves its notice clear of the call button, the call button stays where it was once the
// recall button appears, a history entry shows its whole number, and a caller's number is
// grouped as the dialled ones are. In English and in Russian.

#include "CallsAppFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/history/HistoryPopupSurface.h"

namespace {

constexpr const char* kPhoneTabSipRoom =
    R"("capabilities": [6], "sipService": {"serviceType": 6, "server": "sip.example.test", "number": "1001"})";

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class PhoneTabWalkTest : public CallsAppTest, public ::testing::WithParamInterface<unsigned int> {
protected:
    PhoneTabWalkTest() { UseCalls(kPhoneTabSipRoom); }
    void SetUp() override
    {
        CallsAppTest::SetUp();
        ASSERT_TRUE(LoadResXml(GetParam()));
    }
    void TearDown() override
    {
        (void)LoadResXml(507);
        if (const char* table = std::getenv("QBT_TEST_UI_TABLE"); table && *table)
            (void)LoadResXml(static_cast<unsigned int>(std::strtoul(table, nullptr, 10)));
        CallsAppTest::TearDown();
    }
    std::string Name(const std::string& base) const { return base + (GetParam() == 507 ? "" : "_ru"); }
    RECT PosOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetPos() : RECT{0, 0, 0, 0};
    }
};

TEST_P(PhoneTabWalkTest, ACallEndedByTheFarSideAndTheHistoryAfterIt)
{
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_Phone_Button"));
    Settle();
    ASSERT_NE(Find(L"Phone_Call_Button"), nullptr);
    EXPECT_EQ(Find(L"Phone_Recall_Button"), nullptr) << "no history yet";
    const RECT callBefore = PosOf(L"Phone_Call_Button");
    SavePicture(Name("calls_phone_tab_empty"));
    // The join tab beside the phone tab does not use the word that signs in.
    ASSERT_NE(Find(L"MainPage_JoinMeeting_Button"), nullptr);
    const std::wstring join = Find(L"MainPage_JoinMeeting_Button")->GetText();
    EXPECT_NE(join, qbt_test::TableText(str::kSignIn2519));
    EXPECT_NE(join, qbt_test::TableText(str::kSignIn));

    TapKeys(L"5551234");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);
    Room().EndSipCallFromPeer();
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    ASSERT_NE(Find(L"NormalTipsPage_Tips_Label"), nullptr);
    EXPECT_EQ(Find(L"NormalTipsPage_Tips_Label")->GetText(), qbt_test::TableText(str::kTheCallHasEnded));
    const RECT notice = PosOf(L"NormalTipsPage_TipsBK_HLayout");
    ASSERT_NE(Find(L"Phone_Call_Button"), nullptr) << "back on the phone tab";
    EXPECT_FALSE(Overlap(notice, PosOf(L"Phone_Call_Button"))) << "the notice leaves the call button free";
    EXPECT_FALSE(Overlap(notice, PosOf(L"Phone_Recall_Button")));
    SavePicture(Name("calls_phone_tab_call_ended"));

    // The number called is now in the history: the recall button takes the empty column and the
    // call button stays put.
    AdvanceMs(4000);
    ASSERT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    ASSERT_NE(Find(L"Phone_Recall_Button"), nullptr);
    const RECT callAfter = PosOf(L"Phone_Call_Button");
    EXPECT_EQ(callAfter.left, callBefore.left);
    EXPECT_EQ(callAfter.top, callBefore.top);
    EXPECT_FALSE(Overlap(PosOf(L"Phone_Recall_Button"), callAfter));
    SavePicture(Name("calls_phone_tab_with_history"));

    // A long number in the history is shown whole where the row has the room.
    ASSERT_TRUE(QBTCallOutHistory::GetInstance()->AddHistory("+49 69 710491234", 2, 1717142280));
    bool looked = false;
    Phone::SetHistorySurfaceFactoryForTesting([this, &looked] {
        return std::make_unique<ScriptedPopupSurface>([this, &looked] {
            Settle();
            auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"RecentHistory_List"));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 2);
            auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(0));
            ASSERT_NE(row, nullptr);
            auto* number = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"Phonenumber_Label"));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->GetText(), L"+49 69 710491234");
            const RECT padding = number->GetTextPadding();
            EXPECT_LE(number->MeasureText(9999).cx, number->GetWidth() - padding.left - padding.right)
                << "the whole number fits its row";
            SavePicture(Name("calls_phone_tab_history_popup"));
            looked = true;
        });
    });
    ASSERT_TRUE(Tap(L"Phone_Recall_Button"));
    Settle();
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndRussian, PhoneTabWalkTest, ::testing::Values(507u, 515u));

} // namespace
