// A picture of every dialog type of the catalogue in its main states (error line, long texts,
// Russian), saved beside the test program as dialogs_<name>.png at 1920x1080.

#include <cairo.h>

#include <functional>

#include "DialogsFixture.h"
#include "bsx/PolicyProvider.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTPolicyConfig.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "support/TextFit.h"
#include "ui/framework/LockPasscodeGuard.h"

namespace K = QBTKeyConstants;

namespace {

// Each picture is drawn from values that the dialogs read out of shared singletons, so this
// fixture fills those singletons before a test opens anything. The tests below rely on the exact
// values: the passcode, the second participant's id and the booking's reservation type all come
// back in the table of pictures.
class DialogPicturesTest : public DialogsFixture {
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        QBTAppData* store = QBTAppData::GetInstance();
        store->SetStringValue(K::Key_ProxyHost, L"proxy.corp.example.invalid");
        store->SetIntValue(3128, K::Key_ProxyPort);
        // The room itself is host and id 2048. The other participant has id 4096, which is the
        // default data of PicturesSetAction, so an action dialog opened with the defaults is about
        // the participant with the long name.
        ParticipantRecord me;
        me.userId = 2048;
        me.isHost = true;
        me.isMyself = true;
        me.userName = "Board Room";
        ParticipantRecord other;
        other.userId = 4096;
        other.userName = "Alexandra Konstantinopoulou-Whitfield";
        QBTParticipantsUtil::GetInstance()->InitParticipants({me, other});
        CertificateInfo certificate;
        certificate.siteName = "rooms.example.invalid";
        store->SetCertificateInfo(certificate);
        RoomInfo room;
        room.text = "Board Room, 4th floor, building C (north wing)";
        store->SetRoomInfo(room);
        MeetingItem booking;
        booking.topic = "Quarterly planning with the regional sales teams";
        booking.organizerName = "Jordan Lee";
        // The plain 45_end_booking picture is taken with type 1; the organizer variant changes it
        // to 0 just before its dialog opens.
        booking.reservationType = 1;
        booking.startTime = "2026-12-16T09:30:00Z";
        store->SetSelectedMeeting(booking);
        // The tests type 1111 as the wrong passcode, so this value must stay different from it.
        SetLockPasscode("2468");
    }
};

// Contact sheets to look at: the middle of each picture, half size, twelve to a sheet.
void SaveContactSheets(const std::vector<std::string>& names, const std::string& prefix)
{
    // Sizes are in pixels of the full picture. A 960x720 crop at half scale gives a cell of
    // 480x360, and with a 20 pixel strip for the name under each row the sheet is 4 * 480 = 1920
    // wide and 3 * 380 = 1140 high.
    constexpr int kCropW = 960, kCropH = 720, kCols = 4, kRows = 3;
    constexpr double kScale = 0.5;
    const int cellW = static_cast<int>(kCropW * kScale), cellH = static_cast<int>(kCropH * kScale);
    // The sheets are put together from PNG files read back from disk, so a run that saves no
    // pictures has nothing to read.
    if (!qbt_test::RunSavesPictures())
        return;
    // Steps through the names twelve at a time, and the last sheet may be partly filled: 13 names
    // give sheet 0 with twelve cells and sheet 1 with one. An empty list writes no sheet.
    for (size_t first = 0, sheet = 0; first < names.size(); first += kCols * kRows, ++sheet) {
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cellW * kCols, (cellH + 20) * kRows);
        cairo_t* cr = cairo_create(out);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        for (size_t i = first; i < names.size() && i < first + kCols * kRows; ++i) {
            // The name is built with the same "dialogs_" prefix as the saved pictures; if the two
            // differ, the cell has no picture to load.
            const std::string path =
                std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName("dialogs_" + names[i]);
            cairo_surface_t* in = cairo_image_surface_create_from_png(path.c_str());
            // Cells fill row by row: the sixth name of a sheet has i - first = 5, which gives
            // column 1 and row 1.
            const int col = static_cast<int>((i - first) % kCols), row = static_cast<int>((i - first) / kCols);
            cairo_save(cr);
            cairo_rectangle(cr, col * cellW, row * (cellH + 20), cellW, cellH);
            // At half scale the whole picture is still 960x540, larger than its 480x360 cell, so
            // without the clip it would paint over its neighbours and the name strips.
            cairo_clip(cr);
            cairo_translate(cr, col * cellW, row * (cellH + 20));
            cairo_scale(cr, kScale, kScale);
            // The offset is counted in unscaled picture pixels because the scale is already set:
            // -(1920 - 960) / 2 = -480 and -(1080 - 720) / 2 = -180, so picture pixel (480, 180)
            // lands on the cell's top left corner.
            cairo_set_source_surface(cr, in, -(1920 - kCropW) / 2.0, -(1080 - kCropH) / 2.0);
            cairo_paint(cr);
            // Drops the clip, the shift and the scale together. The name below is placed in sheet
            // coordinates and lies outside the clip, so it has to be drawn after this.
            cairo_restore(cr);
            cairo_surface_destroy(in);
            cairo_set_source_rgb(cr, 1, 1, 0);
            cairo_move_to(cr, col * cellW + 4, row * (cellH + 20) + cellH + 15);
            cairo_set_font_size(cr, 14);
            cairo_show_text(cr, names[i].c_str());
        }
        cairo_destroy(cr);
        // The sheet number follows the prefix directly: an empty prefix gives "dialogs_sheet_0"
        // and "ru" gives "dialogs_sheet_ru0", so the two tests do not overwrite each other's
        // sheets.
        const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" +
                                 qbt_test::PictureFileName("dialogs_sheet_" + prefix + std::to_string(sheet));
        cairo_surface_write_to_png(out, path.c_str());
        cairo_surface_destroy(out);
    }
}

// One row of the table: the test runs before, opens the dialog of this type with text, runs after
// on it and saves the picture under name. The name becomes part of the file name, so it has to be
// unique or a later row replaces an earlier picture.
struct Picture {
    const char* name;
    int type;
    std::wstring text;
    std::function<void()> before;             // store values the fill reads
    std::function<void(CommonDialog&)> after; // typing, errors
};

// Sets which action a dialog is about and whom or what it concerns. Both values stay in the store
// until the next call, so a row that depends on them has to set them itself.
void PicturesSetAction(int action, int data = 4096)
{
    QBTAppData::GetInstance()->SetIntValue(action, K::Key_DialogActionType);
    QBTAppData::GetInstance()->SetIntValue(data, K::Key_DialogActionData);
}

TEST_F(DialogPicturesTest, EveryTypeInItsMainStates)
{
    // The participant's long name is the room's data: it may wrap inside a word.
    const qbt_test::TextFitOutsideText longName(L"Alexandra Konstantinopoulou-Whitfield");
    const auto nothing = [] {};
    const auto none = [](CommonDialog&) {};
    // 1111 is not the 2468 set in SetUp, so pressing the second button leads to the refusal that
    // the error pictures show.
    const auto wrongPasscode = [](CommonDialog& d) {
        Type(d.m_pPasswordBox, L"1111");
        Click(d.m_pSecondButton);
    };
    const std::wstring longTitle = L"The host would like everyone in this room to start their video now so that the "
                                   L"remote participants can see who is speaking";
    const std::vector<Picture> pictures = {
        {"03_preset_rename", 3, L"", [] { PicturesSetAction(0, 1); }, none},
        {"04_device_rename", 4, L"Conference camera (front wall)", nothing, none},
        {"05_unlock_settings", 5, L"", nothing, none},
        {"05_unlock_settings_error", 5, L"", nothing, wrongPasscode},
        {"06_proxy", 6, L"", nothing, none},
        {"07_meeting_password", 7, L"", nothing, none},
        {"07_meeting_password_error", 7, LoadStringFromRes(str::kTheMeetingPasswordIsWrongPlease), nothing, none},
        {"10_sign_in_failed_long", 10,
         L"Sign-in failed because the room's account could not be found on the server. Ask your administrator "
         L"to check the room's account and try again.",
         nothing, none},
        {"11_claim_host", 11, LoadStringFromRes(str::kTheHostKeyIsA6), nothing, none},
        {"11_claim_host_wrong_key", 11, LoadStringFromRes(str::kTheHostKeyIsIncorrectPlease), nothing, none},
        {"12_remove_long_name", 12, L"", [] { PicturesSetAction(3); }, none},
        {"12_lock_meeting", 12, L"", [] { PicturesSetAction(0); }, none},
        {"13_recording_email", 13, L"", nothing, none},
        {"14_recording_notice", 14, LoadStringFromRes(str::kTheRecordingNoticeGoesToThis), nothing, none},
        {"15_recording_confirm", 15, L"", nothing, none},
        {"16_connection_closed", 16, L"", nothing, none},
        {"17_signed_in_elsewhere", 17, L"",
         [] { QBTAppData::GetInstance()->SetIntValue(3, K::Key_OtherDeviceLoginReason); }, none},
        {"18_waiting_for_host", 18, L"", nothing, none},
        {"20_confirm_passcode_exit", 20, L"", [] { PicturesSetAction(2); }, none},
        {"20_confirm_passcode_wait", 20, L"", [] { PicturesSetAction(4); },
         [wrongPasscode](CommonDialog& d) {
             // One wrong try gives only the error line, as in 05_unlock_settings_error; this
             // picture is of the state after three tries in a row.
             for (int i = 0; i < 3; ++i)
                 wrongPasscode(d);
         }},
        {"21_unlock_to_invite", 21, L"", nothing, none},
        {"22_room_signed_out", 22, L"", nothing, none},
        {"24_start_video_long", 24, longTitle, nothing, none},
        {"25_unmute", 25, LoadStringFromRes(str::kTheHostAsksYouToUnmute), nothing, none},
        {"26_unmute_second", 26, LoadStringFromRes(str::kTheHostWouldLikeYouTo), nothing, none},
        {"31_waiting_for_host_free", 31, L"", nothing, none},
        {"32_trust_ask", 32, L"", nothing, none},
        {"32_trust_refused_by_policy", 32, L"",
         [] { Bsx::SetBooleanPolicyValueInMemory(QBTPolicyConfig::kCertificateVerificationPolicy, true); }, none},
        {"35_sharing_notice", 35, L"", nothing, none},
        {"37_camera_request", 37, L"Alexandra asks to control this room's camera", nothing, none},
        {"38_camera_available", 38, L"You can now control Alexandra's camera", nothing, none},
        {"39_yes_no", 39, L"", nothing, none},
        {"40_participants_menu", 40, L"", nothing, none},
        {"42_multi_share", 42, L"", nothing, none},
        {"43_screen_source", 43, L"Chris", nothing, none},
        {"44_screen_source_second", 44, L"", nothing, none},
        {"45_end_booking", 45, L"", nothing, none},
        {"45_end_booking_organizer", 45, L"",
         [] {
             // Works on a copy, so the change counts only once it is set again. Nothing in the
             // loop below restores it, and rows added after this one will see type 0.
             MeetingItem booking = QBTAppData::GetInstance()->GetSelectedMeeting();
             booking.reservationType = 0;
             QBTAppData::GetInstance()->SetSelectedMeeting(booking);
         },
         none},
        {"46_panel_notice", 46, L"", nothing, none},
        {"47_windows_log_off", 47, L"", nothing, none},
        {"50_new_room", 50, L"", nothing, none},
        {"51_room_deleted", 51, L"", [] { QBTAppData::GetInstance()->SetRoomName("Board Room 4C"); }, none},
        {"52_info_notice", 52, L"", nothing, none},
        {"53_change_passcode", 53, L"", nothing, none},
        {"53_change_passcode_error", 53, L"", nothing,
         [](CommonDialog& d) {
             // The two new passcodes differ and the first box stays empty, yet the expected text
             // is the one about the mismatch.
             Type(d.m_pSecondPasswordBox, L"1234");
             Type(d.m_pThirdPasswordBox, L"4321");
             Click(d.m_pSecondButton);
         }},
        {"53_change_passcode_refused", 53, L"", nothing,
         [](CommonDialog& d) {
             // Here the new passcodes agree, so the refusal has to come from the check of the old
             // one. Its result is handed to the factory directly after the click, while the dialog
             // is still open.
             Type(d.m_pPasswordBox, L"1111");
             Type(d.m_pSecondPasswordBox, L"1234");
             Type(d.m_pThirdPasswordBox, L"1234");
             Click(d.m_pSecondButton);
             DialogFactory::GetInstance()->OnPasscodeVerifyResult(86);
         }},
    };
    // What some states must show beyond their opening text: a text and whether the second
    // button may be pressed (-1: either).
    struct Shows {
        const char* name;
        std::wstring text;
        int secondEnabled;
    };
    // A row is found by its exact name, so a renamed picture must be renamed here too or its
    // checks no longer run. The value 0 demands a disabled button: on the passcode and key dialogs
    // before anything is typed, and again after a wrong passcode.
    const Shows shows[] = {
        {"05_unlock_settings", L"", 0},
        {"05_unlock_settings_error", LoadStringFromRes(str::kWrongPasscodeTryAgain), 0},
        {"07_meeting_password", L"", 0},
        {"11_claim_host", L"", 0},
        {"53_change_passcode", L"", 0},
        {"53_change_passcode_error", LoadStringFromRes(str::kTheNewPasscodesDoNotMatch), -1},
    };
    std::vector<std::string> names;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        names.push_back(p.name);
        // The guard is a singleton that outlives the dialogs, so it is reset for each picture; the
        // row with three wrong tries must not depend on the rows before it.
        LockPasscodeGuard::GetInstance().Reset();
        p.before();
        CommonDialog* dialog = Open(static_cast<DialogType>(p.type), p.text);
        ASSERT_NE(dialog, nullptr);
        p.after(*dialog);
        // Saved before the text checks, so a state that fails them still leaves its picture to
        // look at.
        SavePicture(p.name);
        // Every state says something, and the text it was opened with is on the card.
        std::wstring shown;
        // The opening text may land in different parts depending on the type, so the text of the
        // visible ones is joined, one per line, and searched as a whole. Hidden parts are left out
        // because leftover text in them is not on the card.
        for (const DuiLib::CControlUI* part : {static_cast<const DuiLib::CControlUI*>(dialog->m_pTitle),
                                               static_cast<const DuiLib::CControlUI*>(dialog->m_pSubTitle),
                                               static_cast<const DuiLib::CControlUI*>(dialog->m_pMessage),
                                               static_cast<const DuiLib::CControlUI*>(dialog->m_pErrorTips),
                                               static_cast<const DuiLib::CControlUI*>(dialog->m_pInputBox)})
            if (Shown(part))
                shown += TextOf(part) + L"\n";
        // A visible part with no text still adds its line break, so the check looks for a
        // character other than a blank or a break instead of testing for an empty string.
        EXPECT_NE(shown.find_first_not_of(L" \n"), std::wstring::npos) << "a dialog with no text";
        if (!p.text.empty()) {
            EXPECT_NE(shown.find(p.text), std::wstring::npos) << Bsx::WideToUtf8(shown);
        }
        for (const Shows& s : shows) {
            if (std::string(s.name) != p.name)
                continue;
            if (!s.text.empty()) {
                EXPECT_NE(shown.find(s.text), std::wstring::npos) << Bsx::WideToUtf8(shown);
            }
            // Long button texts move the buttons to the stacked panel, which has its own second
            // button. The state has to be read from the button that is on screen.
            DuiLib::CControlUI* second =
                Shown(dialog->m_pVerTwoButtonPanel) ? dialog->m_pVerSecondButton : dialog->m_pSecondButton;
            if (s.secondEnabled >= 0) {
                ASSERT_TRUE(Shown(second));
                EXPECT_EQ(second->IsEnabled(), s.secondEnabled == 1);
            }
        }
        // Everything is undone before the next row: the dialog is closed by force, the policy set
        // for 32_trust_refused_by_policy is cleared, and pending work runs so that it cannot reach
        // the next dialog.
        dialogs->CloseAllDialogs(true);
        Bsx::ClearBooleanPolicyValuesInMemory();
        RunPending();
    }
    SaveContactSheets(names, "");
}

TEST_F(DialogPicturesTest, RussianTypes)
{
    UseStringTable(515);
    for (DialogType type : {DialogType{15}, DialogType{39}, DialogType{53}}) {
        CommonDialog* dialog = Open(type);
        ASSERT_NE(dialog, nullptr);
        // The old passcode and both new ones are equal, so the new ones match each other and only
        // the rule that a new passcode must differ from the old one can refuse them. No verify
        // result is delivered by this test.
        if (type == DialogType{53}) {
            Type(dialog->m_pPasswordBox, L"1234");
            Type(dialog->m_pSecondPasswordBox, L"1234");
            Type(dialog->m_pThirdPasswordBox, L"1234");
            Click(dialog->m_pSecondButton);
        }
        SavePicture("ru_" + std::to_string(TypeNumber(type)));
        // The Russian table's own title, and the refusal of a new passcode that is the old one.
        ASSERT_TRUE(Shown(dialog->m_pTitle) || Shown(dialog->m_pMessage));
        // A dialog may show no title, and then its message is checked in its place.
        const std::wstring title = Shown(dialog->m_pTitle) ? TextOf(dialog->m_pTitle) : TextOf(dialog->m_pMessage);
        // One Cyrillic letter is enough, since the texts may also contain Latin names or digits.
        EXPECT_NE(title.find_first_of(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
                  std::wstring::npos)
            << "a Russian title: " << Bsx::WideToUtf8(title);
        if (type == DialogType{53}) {
            // The expected text is loaded while the Russian table is still in use, so this
            // compares Russian with Russian; it has to stay before the switch to table 507.
            EXPECT_EQ(TextOf(dialog->m_pErrorTips), std::wstring(LoadStringFromRes(str::kTheNewPasscodeMustDifferFrom)))
                << "the new passcode is the old one";
        }
        dialogs->CloseAllDialogs(true);
    }
    UseStringTable(507);
    SaveContactSheets({"ru_15", "ru_39", "ru_53"}, "ru");
}

} // namespace
