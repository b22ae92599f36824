// The phone page's call-out country: chosen from what was picked before on this host, the
// running meeting, the system's locale or by the people in the room with the country picker; it
// sets the country button's flag and the formatter's country.

#include "ui/pages/home/Phone.h"

#include <cwctype>

#include "bsx/Logging.h"
#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "duilib/UIHighDpi.h"
#include "phonenumber/PhoneNumberFormatter.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"

// The choice lives in the pair m_country: first is the region id, second the calling code.
// InitCountry takes the first usable id from a ranked candidate list, while the country picker
// sets both halves at once; SyncCountryFromList brings the pair in line with the call-in number
// list. After a change, ApplyCountry must run before RefreshNumberDisplay, because the number is
// formatted with the country last handed to the formatter.
const phonenumber::FormatterModule* PhoneFormatterModule();

namespace {

namespace K = QBTKeyConstants;

constexpr int kDialogOffsetX = 195;
constexpr int kDialogOffsetY = 15;
constexpr int kDialogExtraWidth = 390;
constexpr int kDialogHeight = 415;

// A region id names a picture only when it is two letters; anything else (a quote, a slash, an
// empty text) must not reach the image attribute.
bool IsRegionId(const std::wstring& id)
{
    // The size test comes first so that both index reads stay in range. The limit of 128 is needed
    // because iswalpha can accept accented letters in some locales: "US" passes, "U'" and "USA" do
    // not.
    return id.size() == 2 && std::iswalpha(id[0]) && std::iswalpha(id[1]) && id[0] < 128 && id[1] < 128;
}

} // namespace

#define QBT_PHONE_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: Phone, "

Bsx::CStringT Phone::CountryImageAttribute(const Bsx::CStringT& regionId)
{
    const std::wstring name = IsRegionId(regionId) ? std::wstring(regionId) : std::wstring(L"globe");
    // The flag at the button's left; the calling code stands beside it as the button's text.
    return Bsx::CStringT(L"res='" + name + L".png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'");
}

std::vector<Bsx::CStringT> Phone::BuildCountryCandidates() const
{
    QBTAppData* store = QBTAppData::GetInstance();
    const std::vector<CallInNumber> list = store->GetCallInNumberList();
    // The order is a contract with InitCountry: slots 0 and 1 are the saved choices of the main
    // and the sharing page, and from slot 2 on come the fallbacks in falling priority.
    const Bsx::CStringT wanted[5] = {
        store->GetStringValue(K::Key_MainPageCountryId),
        store->GetStringValue(K::Key_SharingPageCountryId),
        Bsx::CStringT(Bsx::Utf8ToWide(store->GetCallInCountryId())),
        QBTUtils::GetSystemCountryCode(),
        Bsx::CStringT(L"US"),
    };
    // Five slots mirror the wanted ids and the sixth holds the list's first entry. A slot stays
    // empty when its id is not in the call-in list, so a saved country that can no longer be
    // called is passed over.
    std::vector<Bsx::CStringT> candidates(6);
    for (const CallInNumber& entry : list) {
        const Bsx::CStringT id(Bsx::Utf8ToWide(entry.text0));
        // There is no break after a match, since one entry may fill several slots: with a US
        // system, "US" lands in slots 3 and 4.
        for (size_t slot = 0; slot < 5; ++slot)
            if (!wanted[slot].IsEmpty() && id == wanted[slot])
                candidates[slot] = id;
    }
    if (!list.empty())
        candidates[5] = Bsx::CStringT(Bsx::Utf8ToWide(list.front().text0));
    return candidates;
}

void Phone::StoreCountryChoice()
{
    QBTAppData* store = QBTAppData::GetInstance();
    // The sharing page is tested first, so it keeps its own key whatever the meeting flag says. A
    // choice made in meeting mode alone is not saved and leaves the main page's country as it was.
    if (m_sharingPageMode)
        store->SetStringValue(K::Key_SharingPageCountryId, m_country.first);
    else if (!m_inMeetingMode)
        store->SetStringValue(K::Key_MainPageCountryId, m_country.first);
}

void Phone::InitCountry()
{
    // In meeting mode neither branch below assigns an id, so an old one left here would stop the
    // fallback loop before it began.
    m_country.first.clear();
    const std::vector<Bsx::CStringT> candidates = BuildCountryCandidates();
    if (m_sharingPageMode)
        m_country.first = candidates[1];
    else if (!m_inMeetingMode)
        m_country.first = candidates[0];
    // With nothing saved, no meeting country and a system country of "DE" that is in the list,
    // slot 2 is empty and slot 3 gives "DE". With an empty list all six slots are empty and the id
    // stays empty.
    for (size_t slot = 2; m_country.first.IsEmpty() && slot < candidates.size(); ++slot)
        m_country.first = candidates[slot];
    StoreCountryChoice();
    ApplyCountry();
    RefreshNumberDisplay(m_number, false);
}

// Matches the id without regard to case, then takes over the list's own spelling and calling code.
// An id that is not listed is kept as long as the pair has a calling code; without one, the list's
// first entry replaces the whole pair. An empty list changes nothing.
void Phone::SyncCountryFromList()
{
    const std::vector<CallInNumber> list = QBTAppData::GetInstance()->GetCallInNumberList();
    for (const CallInNumber& entry : list) {
        const Bsx::CStringT id(Bsx::Utf8ToWide(entry.text0));
        if (id.CompareNoCase(m_country.first.c_str()) == 0) {
            m_country.first = id;
            m_country.second = Bsx::CStringT(Bsx::Utf8ToWide(entry.number));
            return;
        }
    }
    if (m_country.second.IsEmpty() && !list.empty()) {
        m_country.first = Bsx::CStringT(Bsx::Utf8ToWide(list.front().text0));
        m_country.second = Bsx::CStringT(Bsx::Utf8ToWide(list.front().number));
    }
}

void Phone::ApplyCountry()
{
    if (m_countryButton) {
        // The system's country stands in for the button's flag and spoken name only; m_country
        // stays empty, and the formatter below is given the empty region.
        const Bsx::CStringT id = m_country.first.IsEmpty() ? QBTUtils::GetSystemCountryCode() : m_country.first;
        m_countryButton->SetNormalImage(CountryImageAttribute(id));
        m_countryButton->SetText(m_country.second);
        // The button shows a flag and a code: a reader hears the country by its name, and of each
        // change.
        std::wstring country;
        for (const CallInNumber& entry : QBTAppData::GetInstance()->GetCallInNumberList())
            if (id.CompareNoCase(Bsx::Utf8ToWide(entry.text0).c_str()) == 0) {
                country = Bsx::Utf8ToWide(entry.text1);
                break;
            }
        m_countryButton->SetAccessibleName(page_kit::SpokenName(
            {std::wstring(LoadStringFromRes(str::kCountryOrRegion)), country, std::wstring(m_country.second)}));
    }
    const phonenumber::FormatterModule* module = PhoneFormatterModule();
    // The button is already up to date here, so a missing formatter module costs the formatting
    // but not the flag.
    if (!module || !module->ResetFormatter)
        return;
    const std::string region = Bsx::WideToUtf8(m_country.first);
    const std::string code = Bsx::WideToUtf8(m_country.second);
    // Recorded before the call, so it holds the country last asked for even when the reset fails.
    LastFormatterCountry() = PhoneFormatterCountry{region, code};
    if (!module->ResetFormatter(region.c_str(), code.c_str()))
        QBT_PHONE_LOG(3) << "phone: m_pFnResetFormatter(" << region << ", " << code << ") failed";
}

void Phone::OnCountryClick()
{
    const size_t count = QBTAppData::GetInstance()->GetCallInNumberList().size();
    if (count == 0)
        ShowTip(LoadStringFromRes(str::kCallingOutIsNotAvailableFor));
    else if (count == 1)
        ShowTip(LoadStringFromRes(str::kCallsGoToOneCountryOnly));
    else
        ShowCountryDialog();
}

void Phone::ShowCountryDialog()
{
    if (!m_paintManager || !m_countryButton)
        return;
    // The dialog is built once and reused, which is why its size, list and current entry are set
    // again at each opening.
    if (!m_countryDialog)
        m_countryDialog = std::make_unique<SelectCountryDialog>();
    const RECT rc = m_countryButton->GetPos();
    const POINT point{rc.left - kDialogOffsetX, rc.bottom - kDialogOffsetY};
    // The extra width of 390 is twice the left offset of 195, so a popup with its left edge at the
    // point reaches equally far past both sides of the button: a button from 300 to 400 gives 105
    // to 595.
    m_countryDialog->popupWidth = (rc.right - rc.left) + kDialogExtraWidth;
    m_countryDialog->maxPopupHeight = kDialogHeight;
    m_countryDialog->extra = 0;

    std::vector<CountryCodeEntry> entries;
    for (const CallInNumber& entry : QBTAppData::GetInstance()->GetCallInNumberList())
        entries.push_back({Bsx::Utf8ToWide(entry.text0), Bsx::Utf8ToWide(entry.text1), Bsx::Utf8ToWide(entry.number),
                           Bsx::Utf8ToWide(entry.text3)});
    m_countryDialog->SetCountryList(std::move(entries), true);
    m_countryDialog->currentEntry = CountryCodeEntry{m_country.first, {}, {}, {}};

    const CountryCodeEntry chosen = m_countryDialog->Popup(m_paintManager->GetPaintWindow(), point);
    // An empty region id means that nothing was picked; the country, the stored choice and the
    // display all stay as they are.
    if (chosen.regionId.empty())
        return;
    m_country.first = Bsx::CStringT(chosen.regionId);
    StoreCountryChoice();
    m_country.second = Bsx::CStringT(chosen.callingCode);
    ApplyCountry();
    // ApplyCountry has reset the formatter, so the whole number is passed through again rather
    // than a single key.
    RefreshNumberDisplay(m_number, false);
}
