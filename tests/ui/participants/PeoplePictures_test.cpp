// Pictures of the participant and camera dialogs in their main states in German (a second
// language with longer words), and the participants list filled beyond one page in both
// languages. Each asserts what its picture must show.
#include "PeopleFixture.h"

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/controls/camera/CameraControl.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/controls/participants/ParticipantsMenus.h"
#include "ui/pages/controls/participants/ParticipantsPanels.h"
#include "ui/pages/meeting/InMeeting.h"

namespace {

// Walks the participants, camera and feedback dialogs by touch and saves a picture at each state,
// after assertions that the state was really reached. The fixtures build a JSON scenario in their
// constructors, so it is ready before the base SetUp runs; the German ones then load string table
// 510. The tests join the meeting first, since the dialogs they open belong to it. The many-people
// fixture starts from the plain base instead, so that one body can run in English and in German.
class PeoplePicturesDe : public PeopleAppTest {
protected:
    PeoplePicturesDe()
    {
        std::string people = DefaultPeople();
        // Inserting before the last closing brace puts these members inside the outermost object.
        // The leading comma continues its member list, so the object must already hold at least
        // one member.
        people.insert(people.rfind('}'), R"J(,
  "serialDevices": [{"port": 3, "text": "USB-Seriell (COM3)"}, {"port": 4, "text": "Schwenk-Neige-Kopf (COM4)"}],
  "cameraPorts": {"cam-front": 3},
  "cameras": {"movable": true, "moveSpeed": 40, "intelligentZoom": true})J");
        scenarioJson = ScenarioWithPeople(people);
        // The same splice, one level up: "devices" becomes a member of the whole scenario, not of
        // its people part. The camera ids here are those that "cameraPorts" and the tests refer
        // to.
        scenarioJson.insert(scenarioJson.rfind('}'), R"J(,
"devices": {"cameras": [{"id": "cam-front", "name": "Frontkamera", "selected": true},
                        {"id": "cam-document", "name": "Dokumentenkamera"}], "presetsSupported": 3}
)J");
    }
    void SetUp() override
    {
        PeopleAppTest::SetUp();
        ASSERT_TRUE(LoadResXml(510));
    }
};

TEST_F(PeoplePicturesDe, HostListMenusPinScreensAndKeypad)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    // The title is searched for the digit only, so the words around the count may change with the
    // language.
    EXPECT_NE(Find(L"InMeeting_Participants_Title_Label")->GetText().find(L"6"), std::wstring::npos);
    EXPECT_NE(Find(L"InMeeting_Participants_MuteAll_Button"), nullptr);
    SavePicture("participants_host_de");

    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(dialog->UserMenu().IsVisible());
    SavePicture("participants_action_menu_de");
    ASSERT_TRUE(TapMenuItem(false, kActPin));
    RunPumps(4);
    ASSERT_NE(dialog->GetPinDialog(), nullptr);
    ASSERT_TRUE(dialog->GetPinDialog()->IsVisible());
    EXPECT_EQ(Find(L"Pinvideo_Container")->GetFixedWidth(), 1090);
    SavePicture("participants_pin_three_screens_de");
    // A tap 40 pixels left of the container lands outside it, which must dismiss the dialog. The
    // dialog is hidden, not destroyed: the check below still calls IsVisible() through
    // GetPinDialog().
    const RECT body = Find(L"Pinvideo_Container")->GetPos();
    TapAt(POINT{body.left - 40, body.top + 20});
    RunPumps(2);
    ASSERT_FALSE(dialog->GetPinDialog()->IsVisible());

    ASSERT_TRUE(TapRow(kRoomSystem));
    ASSERT_TRUE(TapMenuItem(false, kActKeypad));
    RunPumps(2);
    ASSERT_NE(Find(L"ParticipantsKeypad_Pound_Button"), nullptr);
    SavePicture("participants_keypad_de");
    ASSERT_TRUE(Tap(L"ParticipantsKeypad_Done_Button"));
    RunPumps(2);

    // The keypad was closed with its Done button, so the list is opened anew and the pointer
    // fetched again; the earlier `dialog` is not used past this point.
    InMeetingParticipants* again = OpenParticipants();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    ASSERT_TRUE(again->MoreMenu().Menu().IsMenuVisible());
    SavePicture("participants_more_menu_de");
}

TEST_F(PeoplePicturesDe, WaitingRoomRow)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    ParticipantsItem* row = Row(kWaiting);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetControl(), nullptr);
    // The search is limited to this row's own subtree, because the control's name is not unique to
    // one participant. The cast is unchecked and relies on a row's control being a container.
    auto* admit =
        static_cast<DuiLib::CContainerUI*>(row->GetControl())->FindSubControl(L"InMeeting_ParticipantItem_Admit");
    ASSERT_NE(admit, nullptr);
    EXPECT_TRUE(admit->IsVisible());
    SavePicture("participants_waiting_room_de");
}

TEST_F(PeoplePicturesDe, ContentCameraAndSerialPorts)
{
    ASSERT_TRUE(JoinMeeting());
    // The shared camera is written straight into the store, before the notification that makes the
    // dialog show it. Its `name` holds the device id: "cam-document" has to come out as
    // "Dokumentenkamera" on the label.
    ContentCameraInfo content;
    content.flag0 = true;
    content.flag2 = true;
    content.name = "cam-document";
    content.moveSpeed = 40;
    Store()->contentCamera = content;
    Post(QBTNotificationId::ShareInMeetingAction);
    RunPumps(4);
    EXPECT_EQ(Find(L"CameraControl_Current_Camera_Name_Label")->GetText(), L"Dokumentenkamera");
    EXPECT_EQ(Find(L"CameraControl_Current_Camera_Tips_Label")->GetText(), L"Diese Kamera wird als Inhalt geteilt");
    // The preset layout must be absent here even though the scenario's devices report three
    // presets.
    EXPECT_EQ(Find(L"CameraControl_Preset_Layout"), nullptr);
    EXPECT_NE(Find(L"CameraControl_MirrorEffect_CheckBox2"), nullptr);
    SavePicture("camera_control_content_camera_de");
    ASSERT_TRUE(Tap(L"CameraControl_Done_Button2"));
    RunPumps(2);

    // "cam-front" is the camera that the scenario's "cameraPorts" ties to port 3, listed as
    // "USB-Seriell (COM3)".
    DialogFactory::GetInstance()->ShowDialog(DialogType::CameraAdvancedSetting, {.force = true}, L"cam-front");
    RunPumps(2);
    ASSERT_NE(Find(L"CameraAdvancedSettingDialog_comdevicelist"), nullptr);
    SavePicture("camera_serial_ports_de");
}

class AttendeePicturesDe : public PeoplePicturesDe {
protected:
    // The base constructor has already built its scenario; this assignment replaces it whole, so
    // the serial ports and the named cameras are gone too. With `false` the room gets neither the
    // mute-all nor the More button.
    AttendeePicturesDe() { scenarioJson = ScenarioWithPeople(DefaultPeople(false)); }
};

TEST_F(AttendeePicturesDe, AttendeeList)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    EXPECT_EQ(Find(L"InMeeting_Participants_MuteAll_Button"), nullptr);
    EXPECT_EQ(Find(L"InMeeting_Participants_More_Button"), nullptr);
    SavePicture("participants_attendee_de");
}

// Adds nothing to the fixture; it only gives the feedback test a suite name of its own.
class FeedbackPicturesDe : public PeoplePicturesDe {};

TEST_F(FeedbackPicturesDe, EachFeedbackPage)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    RunPumps(2);
    ASSERT_TRUE(Tap(L"LeaveMeeting_Button"));
    // Waits at most 20 rounds of 10 pumps and stops as soon as the dialog exists. The assertion
    // after the loop tells a timeout from success.
    for (int i = 0; i < 20 && !DialogFactory::GetInstance()->GetDialog(DialogType::Feedback); ++i)
        RunPumps(10);
    ASSERT_NE(DialogFactory::GetInstance()->GetDialog(DialogType::Feedback), nullptr);
    SavePicture("feedback_question_de");
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_ThumbDown_Button"));
    RunPumps(2);
    ASSERT_NE(Find(L"FeedbackMainDialog_YesShareMore_Button"), nullptr);
    SavePicture("feedback_share_more_de");
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_YesShareMore_Button"));
    RunPumps(2);
    ASSERT_NE(Find(L"FeedbackMainDialog_CheckBox_2"), nullptr);
    SavePicture("feedback_reasons_de");
}

// ----- More participants than one page holds ---------------------------------------------------

std::string PeoplePicturesManyPeople()
{
    // The array and the object are left open after the first participant, so each entry added
    // below starts with a comma; the closing text follows the loop.
    std::string people = R"({"participants": [
    {"userId": 2048, "name": "Boardroom", "myself": true, "host": true, "video": true, "videoOn": true})";
    const char* const names[] = {"Amira Haddad", "Bruno Costa",     "Chen Wei",         "Dana Reyes",
                                 "Elif Demir",   "Farah Siddiqui",  "Gustav Lindqvist", "Hana Kobayashi",
                                 "Ivan Petrov",  "Julia Schneider", "Kofi Mensah",      "Lucia Romero",
                                 "Marta Nowak",  "Nils Berg",       "Olga Sokolova",    "Pedro Alves",
                                 "Quinn Murphy", "Rosa Jimenez",    "Sam Okafor",       "Tomasz Wisniewski"};
    // Ids run from 4096 in steps of 2048, so the twentieth name gets 4096 + 19 * 2048 = 43008.
    // ShowsAFullPage finds the last row by that same sum, so a change to the names or the step
    // must be made there as well.
    int id = 4096;
    bool odd = false;
    for (const char* name : names) {
        // Entries alternate: the first has its video on, the second has it off and is muted, and
        // so on, which puts both kinds of row in the picture.
        people += std::string(",\n    {\"userId\": ") + std::to_string(id) + ", \"name\": \"" + name +
                  "\", \"video\": true, \"videoOn\": " + (odd ? "false" : "true") + (odd ? ", \"muted\": true" : "") +
                  "}";
        id += 2048;
        odd = !odd;
    }
    people += R"(],
  "screens": [{"canPin": true}, {"canPin": true}],
  "capabilities": [7, 8, 9],
  "waitingRoom": true, "optionB": 0, "audioParticipants": 0, "hideSelfSupported": true})";
    return people;
}

class ParticipantsFullPage : public PeopleAppTest {
protected:
    ParticipantsFullPage() { scenarioJson = ScenarioWithPeople(PeoplePicturesManyPeople()); }
    // A failed ASSERT leaves only this helper, not the calling test, so the tests call it as their
    // last step.
    void ShowsAFullPage(const std::string& picture)
    {
        ASSERT_TRUE(JoinMeeting());
        ASSERT_NE(OpenParticipants(), nullptr);
        // Twenty names plus the room itself make 21.
        EXPECT_NE(Find(L"InMeeting_Participants_Title_Label")->GetText().find(L"21"), std::wstring::npos);
        // The first rows are on the screen; the last participant is below them.
        const auto& rows = Dialog()->Rows().GetRows();
        EXPECT_GE(rows.size(), 15u);
        ParticipantsItem* last = Row(4096 + 19 * 2048);
        DuiLib::CControlUI* list = Find(L"InMeeting_Participants_List");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(last, nullptr) << "the last participant has a row";
        ASSERT_NE(last->GetControl(), nullptr);
        // The last row must exist and be laid out, yet start at or below the list's bottom edge,
        // which proves that the list overflows its page.
        EXPECT_GE(last->GetControl()->GetPos().top, list->GetPos().bottom) << "below the rows on the screen";
        SavePicture(picture);
    }
};

TEST_F(ParticipantsFullPage, InEnglish)
{
    ShowsAFullPage("participants_full_page");
}

TEST_F(ParticipantsFullPage, InGerman)
{
    // The table is switched before the meeting is joined, so the list is built with German text
    // from the start.
    ASSERT_TRUE(LoadResXml(510));
    ShowsAFullPage("participants_full_page_de");
}

} // namespace
