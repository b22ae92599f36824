// The store's set-up wizard records (calendars, locations), call-in numbers and join history.

#include "core/QBTAppData.h"

#include "bsx/Logging.h"
#include "core/QBTKeyConstants.h"
#include "services/store/history/QBTRecentJoin.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace K = QBTKeyConstants;

namespace {

// Two resources are the same when e-mail, name and id agree; a renamed resource with the same id
// therefore counts as a new one.
bool SameResource(const CalendarResourceInfo& a, const CalendarResourceInfo& b)
{
    return a.email == b.email && a.name == b.name && a.id == b.id;
}

// "+4930123" (or without "+") as a number; 0 when it is not one.
int64_t ParseCallInNumber(const std::string& text)
{
    // strtoll takes the leading digits and stops at the first other character: "+4930123" gives
    // 4930123, "49 30" gives 49, and "abc" leaves `end` at `begin` and gives 0.
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look out of range.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) {
        QBT_LOG(2) << "[WinQBT]"
                   << "Class: QBTAppData, UpdateCallInNumbers(), not a number ";
        return 0;
    }
    return int64_t(value);
}

bool BeginsWithDigit(const Bsx::CStringT& text)
{
    return !text.empty() && text[0] >= L'0' && text[0] <= L'9';
}

} // namespace

// An empty list is ignored and the earlier services stay. The choices are a subset of the
// services: those that have resources, plus types "4" and "5" even without any.
void QBTAppData::SetCalendarServices(const std::vector<CalendarServiceInfo>& services)
{
    if (services.empty())
        return;
    calendarServiceList.clear();
    calendarServiceChoices.clear();
    for (const CalendarServiceInfo& service : services) {
        calendarServiceList.push_back(service);
        if (!service.resources.empty() || service.serviceType == "4" || service.serviceType == "5")
            calendarServiceChoices.push_back(service);
    }
}

void QBTAppData::AddAssignedCalendarResource(const CalendarResourceInfo& resource)
{
    if (resource.name.empty()) {
        calendarResource = resource;
        return;
    }
    // Looks for the service with the selected serviceId, skipping type "3". The first match ends
    // the search; without a match neither the lists nor calendarResource change.
    for (CalendarServiceInfo& service : calendarServiceChoices) {
        if (service.serviceType == "3" || service.serviceId != calendarServiceInfo.serviceId)
            continue;
        const bool known = std::any_of(service.resources.begin(), service.resources.end(),
                                       [&](const CalendarResourceInfo& r) { return SameResource(r, resource); });
        if (!known) {
            service.resources.push_back(resource);
            calendarResource = resource;
        }
        return;
    }
}

// Keeps the parts of the tree that lead to a selectable leaf. A leaf survives if it is selectable;
// an inner node survives if a child does, whatever its own mark says. A building with floors A
// (selectable) and B (not) comes back with A alone. `pruned` is written only when the result is
// true.
bool QBTAppData::PruneLocationNode(const LocationNode& node, LocationNode& pruned)
{
    if (node.children.empty()) {
        if (!node.selectable)
            return false;
        pruned = node;
        return true;
    }
    LocationNode copy = node;
    copy.children.clear();
    for (const LocationNode& child : node.children) {
        LocationNode prunedChild;
        // A surviving child without an id is dropped too, and its subtree goes with it.
        if (PruneLocationNode(child, prunedChild) && !prunedChild.id.empty())
            copy.children.push_back(std::move(prunedChild));
    }
    if (copy.children.empty())
        return false;
    pruned = std::move(copy);
    return true;
}

// Keeps the full tree and the pruned one side by side. If nothing in it is selectable, the pruned
// tree stays empty, not at its former content.
void QBTAppData::SetLocationTree(const LocationNode& root)
{
    ClearLocationTrees();
    locationTree = root;
    LocationNode pruned;
    if (PruneLocationNode(root, pruned))
        currentLocationTree = std::move(pruned);
}

void QBTAppData::ClearLocationTrees()
{
    locationTree = LocationNode{};
    currentLocationTree = LocationNode{};
}

// The meeting type decides which record holds the numbers: the sign-in record for non-zero types,
// the meeting record, with numbers as integers, for type 0. GetCallInNumberList makes the same
// split and must stay in step.
void QBTAppData::UpdateCallInNumbers(const std::vector<CallInNumber>& numbers)
{
    if (GetIntValue(K::Key_QBTMeetingType) != 0) {
        loginInfo.callInNumbers = numbers;
        return;
    }
    meetingInfo.meetingCallInNumbers.clear();
    for (const CallInNumber& number : numbers) {
        MeetingCallInNumber entry;
        entry.text0 = number.text0;
        entry.text1 = number.text1;
        entry.number = ParseCallInNumber(number.number);
        entry.text3 = number.text3;
        meetingInfo.meetingCallInNumbers.push_back(std::move(entry));
    }
}

std::vector<CallInNumber> QBTAppData::GetCallInNumberList() const
{
    if (GetIntValue(K::Key_QBTMeetingType) != 0)
        return loginInfo.callInNumbers;
    std::vector<CallInNumber> numbers;
    // Puts back the "+" that the integer form lost, so "+4930123" and "4930123" both read back as
    // "+4930123".
    for (const MeetingCallInNumber& entry : meetingInfo.meetingCallInNumbers)
        numbers.push_back(CallInNumber{entry.text0, entry.text1, "+" + std::to_string(entry.number), entry.text3});
    return numbers;
}

std::string QBTAppData::GetCallInCountryId() const
{
    if (GetIntValue(K::Key_QBTMeetingType) != 0)
        return loginInfo.defaultCountryId;
    return meetingInfo.callInCountryId;
}

void QBTAppData::PrepareJoinHistory(const Bsx::CStringT& joinText)
{
    // Cleared before the early returns, so a join that must not be recorded leaves no older text
    // for CompleteJoinHistory to pick up.
    pendingJoinText.clear();
    bool paired = false;
    if (GetBoolValue(K::Key_IsPairedWithRoom, paired) && paired)
        return;
    if (loginInfo.disableCallHistory)
        return;
    pendingJoinText = joinText;
    // A listed meeting moves to the front with its topic; the join's end records it anew.
    QBTRecentJoin::GetInstance()->RefreshRecentJoin(joinText);
}

void QBTAppData::CompleteJoinHistory(const Bsx::CStringT& meetingNumber, bool success)
{
    if (pendingJoinText.empty())
        return;
    if (success) {
        // Typed digits are recorded only if they name the meeting joined, or if no number is
        // known: typed "123456" with a joined "654321" is not recorded. Text that does not begin
        // with a digit is recorded as typed.
        const bool record =
            meetingNumber.empty() || !BeginsWithDigit(pendingJoinText) || pendingJoinText == meetingNumber;
        if (record)
            QBTRecentJoin::GetInstance()->UpdateRecentJoin(Bsx::WideToUtf8(pendingJoinText));
    }
    // Forgotten after a failure as well, so a second result for the same join does nothing.
    pendingJoinText.clear();
}

std::vector<RecentJoinEntry> QBTAppData::GetRecentJoinList() const
{
    return QBTRecentJoin::GetInstance()->GetRecentJoinList();
}
