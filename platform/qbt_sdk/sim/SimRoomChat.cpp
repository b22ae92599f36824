// The simulated room's meeting chat and view layout: the count of earlier messages and the live
// messages as the meeting begins, history requests answered by range (short when the scenario
// says), the two chat settings and the closed captions answered with their events, and the layout
// events that follow a layout, small-window, swap or thumbnail-page change.

#include <json/json.h>

#include <algorithm>

#include "bsx/Logging.h"
#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"

namespace qbt_sdk::sim {

namespace {

// Values of m_videoLayout. Exactly one is current at a time, and the layout events derive their
// separate yes/no flags by comparing against these.
constexpr int32_t kLayoutGallery = 1;
constexpr int32_t kLayoutSpeaker = 2;
constexpr int32_t kLayoutThumbnail = 3;
constexpr int32_t kLayoutContentOnly = 4;

// Bad input is reported in the warnings and does not stop the reading. A value that is not a list
// gives no entries, and an item that is not an object is skipped while the rest is kept. Entries
// stay in the order they were written, and the second argument only names the list in the
// warnings.
std::vector<SimChatEntry> ReadEntries(const Json::Value& list, const char* what, std::vector<std::string>& warnings)
{
    std::vector<SimChatEntry> entries;
    if (!list.isArray()) {
        warnings.push_back(std::string("meetingChat: \"") + what + "\" is not a list");
        return entries;
    }
    for (const Json::Value& item : list) {
        if (!item.isObject()) {
            warnings.push_back(std::string("meetingChat: an entry of \"") + what + "\" is not an object");
            continue;
        }
        SimChatEntry e;
        ReadInt(item, "index", e.index, warnings);
        ReadInt(item, "senderUserId", e.senderUserId, warnings);
        ReadString(item, "senderName", e.senderName, warnings);
        ReadString(item, "text", e.text, warnings);
        ReadString(item, "sendTime", e.sendTime, warnings);
        ReadBool(item, "isFile", e.isFile, warnings);
        ReadString(item, "fileName", e.fileName, warnings);
        ReadInt(item, "kind", e.kind, warnings);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Shared by the history answers and the live messages, so a message looks the same whichever way
// it reaches the controller.
ChatMessageRecord RecordOf(const SimChatEntry& e)
{
    ChatMessageRecord record;
    record.messageIndex = e.index;
    record.senderUserId = e.senderUserId;
    record.senderName = e.senderName;
    record.messageText = e.text;
    record.sendTime = e.sendTime;
    record.isFile = e.isFile;
    record.fileName = e.fileName;
    record.messageKind = e.kind;
    return record;
}

} // namespace

// Without a "meetingChat" object the scenario is left as it was, present flag included. That flag
// decides whether BeginMeetingChat sends its events and whether AnswerChatHistory answers at all.
void ReadChatScenario(const Json::Value& root, SimChatScenario& out, std::vector<std::string>& warnings)
{
    if (!root.isMember("meetingChat"))
        return;
    const Json::Value& chat = root["meetingChat"];
    if (!chat.isObject()) {
        warnings.emplace_back("\"meetingChat\" is not an object");
        return;
    }
    // Set before the contents are read, so an empty object, or one with unreadable lists, still
    // turns the chat on.
    out.present = true;
    if (chat.isMember("history"))
        out.history = ReadEntries(chat["history"], "history", warnings);
    if (chat.isMember("live"))
        out.live = ReadEntries(chat["live"], "live", warnings);
    // The sort is relied on in three places: history answers go out in ascending order, a short
    // answer keeps the entries with the highest indices, and SendLiveChatMessage reads the highest
    // index from the last entry. The live list is not sorted.
    std::sort(out.history.begin(), out.history.end(),
              [](const SimChatEntry& a, const SimChatEntry& b) { return a.index < b.index; });
    ReadInt(chat, "shortAnswer", out.shortAnswer, warnings);
    ReadBool(chat, "notification", out.notification, warnings);
    ReadBool(chat, "fullChat", out.fullChat, warnings);
    if (chat.isMember("layout")) {
        const Json::Value& layout = chat["layout"];
        if (layout.isObject()) {
            // Starts from the present setting, so a layout without a "mode" keeps it.
            std::string mode = out.thumbnailMode ? "thumbnail" : "content";
            ReadString(layout, "mode", mode, warnings);
            if (mode != "thumbnail" && mode != "content")
                warnings.emplace_back("meetingChat: layout mode is neither \"thumbnail\" nor \"content\"");
            // An unknown mode has been warned about and then counts as thumbnail, because only
            // "content" turns thumbnails off.
            out.thumbnailMode = mode != "content";
            ReadBool(layout, "swapAllowed", out.swapAllowed, warnings);
            ReadInt(layout, "miniVideos", out.miniVideos, warnings);
            ReadInt(layout, "thumbnailPages", out.thumbnailPages, warnings);
            ReadInt(layout, "floatingCorner", out.floatingCorner, warnings);
            ReadInt(layout, "floatingSize", out.floatingSize, warnings);
        } else {
            warnings.emplace_back("meetingChat: \"layout\" is not an object");
        }
    }
}

// Resets the layout and chat state for a new meeting. The resets come first because
// QueueLayoutEvents and QueueChatSettings read these members when they queue. Without a chat
// scenario the state is still reset, but no event is sent.
void SimRoomService::BeginMeetingChat()
{
    const SimChatScenario& s = m_scenario.chat;
    m_contentSwapped = false;
    m_thumbnailPage = 0;
    m_floatingCorner = s.floatingCorner;
    m_floatingSize = s.floatingSize;
    m_chatNotification = s.notification;
    m_fullChat = s.fullChat;
    if (!s.present)
        return;
    // The meeting begins in speaker view with its layout told, so the view dialogs have a state.
    m_videoLayout = kLayoutSpeaker;
    QueueLayoutEvents();
    const auto earlier = static_cast<int32_t>(s.history.size());
    QueueApp("onChatMessageCountNotification",
             [earlier](IQBTAppEvent& sink) { sink.onChatMessageCountNotification(earlier); });
    QueueChatSettings();
    // The live messages go out together in one event, after the count of earlier messages and the
    // chat settings. An empty list sends none.
    if (!s.live.empty()) {
        std::vector<ChatMessageRecord> messages;
        for (const SimChatEntry& e : s.live)
            messages.push_back(RecordOf(e));
        QueueApp("onReceiveChatMessageNotification",
                 [messages](IQBTAppEvent& sink) { sink.onReceiveChatMessageNotification(messages); });
    }
}

void SimRoomService::SendLiveChatMessage(int32_t senderUserId, const std::string& senderName, const std::string& text,
                                         const std::string& sendTime)
{
    SimChatEntry e;
    // The new index must lie above every message known so far, or it would collide with one. With
    // history up to 40, live messages 41 and 42 and no earlier call, it starts at 1, is raised to
    // 43 by the live list and stays there after the history check. The next call gives 44.
    e.index = ++m_lastLiveIndex;
    const SimChatScenario& s = m_scenario.chat;
    // The live list is searched in full because its order is that of the scenario, while for the
    // sorted history the last entry is enough.
    for (const SimChatEntry& live : s.live)
        e.index = std::max(e.index, live.index + 1);
    if (!s.history.empty())
        e.index = std::max(e.index, s.history.back().index + 1);
    m_lastLiveIndex = e.index;
    e.senderUserId = senderUserId;
    e.senderName = senderName;
    e.text = text;
    e.sendTime = sendTime;
    std::vector<ChatMessageRecord> messages{RecordOf(e)};
    QueueApp("onReceiveChatMessageNotification",
             [messages](IQBTAppEvent& sink) { sink.onReceiveChatMessageNotification(messages); });
}

// Sends the earlier messages whose index lies from start up to, but not including, start plus
// count: start 10 and count 5 cover 10 to 14. Gaps in the indices make the answer smaller. False
// means there is no chat scenario, and then nothing is counted or queued.
bool SimRoomService::AnswerChatHistory(const ServiceCall& call)
{
    const SimChatScenario& s = m_scenario.chat;
    if (!s.present)
        return false;
    const int32_t start = IntArg(call, 0);
    const int32_t count = IntArg(call, 1);
    std::vector<ChatMessageRecord> messages;
    for (const SimChatEntry& e : s.history) {
        if (e.index >= start && e.index < start + count)
            messages.push_back(RecordOf(e));
    }
    // The short answer drops from the front, so the newest messages of the range remain: of 10 to
    // 14 with a limit of 2, only 13 and 14 are sent. A limit of 0 or less switches this off.
    if (s.shortAnswer > 0 && messages.size() > static_cast<std::size_t>(s.shortAnswer))
        messages.erase(messages.begin(), messages.end() - s.shortAnswer);
    // Counted and remembered even when the range holds no message. In that case no event follows,
    // so these two members are the trace such a request leaves here besides the log.
    ++m_historyRequests;
    m_lastHistoryRequest = {start, count};
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: chat history from " << start << ", " << count << " asked, "
                               << messages.size() << " sent";
    if (!messages.empty())
        QueueApp("onReceiveChatMessageNotification",
                 [messages](IQBTAppEvent& sink) { sink.onReceiveChatMessageNotification(messages); });
    return true;
}

// Both settings travel in one event, with the values they have at this moment. Two quick changes
// therefore give two events, each showing its own state.
void SimRoomService::QueueChatSettings()
{
    QueueApp("onChatSettingsNotification",
             [n = m_chatNotification, f = m_fullChat](IQBTAppEvent& sink) { sink.onChatSettingsNotification(n, f); });
}

// A call without an argument changes nothing but is still answered with the current settings.
// OnSetFullChat works the same way.
ServiceResult SimRoomService::OnSetChatNotification(const ServiceCall& call)
{
    if (const bool* on = call.Value<bool>(0))
        m_chatNotification = *on;
    QueueChatSettings();
    return {};
}

ServiceResult SimRoomService::OnSetFullChat(const ServiceCall& call)
{
    if (const bool* on = call.Value<bool>(0))
        m_fullChat = *on;
    QueueChatSettings();
    return {};
}

ServiceResult SimRoomService::OnSetClosedCaptionSettings(const ServiceCall& call)
{
    const bool* on = call.Value<bool>(0);
    // The level is forced into 0 to 2, so 5 becomes 2 and -1 becomes 0.
    const int32_t level = std::clamp(IntArg(call, 1), 0, 2);
    // Counts each call, including one without the on/off argument, which changes no captions.
    ++m_captionSettingsCalls;
    if (on)
        SetClosedCaptions(*on, level);
    ServiceResult result;
    result.number = 0;
    return result;
}

ServiceResult SimRoomService::OnSetFloatingVideoOptions(const ServiceCall& call)
{
    const int32_t corner = IntArg(call, 0);
    const int32_t size = IntArg(call, 1);
    // Only these four corner values and sizes 0 to 2 are taken. Anything else leaves both members
    // as they were and queues no event, and the returned result does not tell the two cases apart.
    if (corner != 9 && corner != 3 && corner != 12 && corner != 6)
        return {};
    if (size < 0 || size > 2)
        return {};
    m_floatingCorner = corner;
    m_floatingSize = size;
    QueueLayoutOptions();
    return {};
}

ServiceResult SimRoomService::OnSetContentVideoSwapped(const ServiceCall& call)
{
    const bool* swapped = call.Value<bool>(0);
    // A swap needs its argument, a running meeting and a scenario that allows swapping. If one is
    // missing, the state stays as it is and no layout event goes out.
    if (!swapped || m_meetingPhase != SimMeetingPhase::Running || !m_scenario.chat.swapAllowed)
        return {};
    m_contentSwapped = *swapped;
    QueueVideoLayout();
    return {};
}

// True means the call was a page turn of the thumbnail strip and has been dealt with, even if
// there was no page to turn to. False means the layout is not thumbnail or argument 1 is missing
// or false, and nothing was changed.
bool SimRoomService::TurnThumbnailPage(const ServiceCall& call)
{
    const bool* strip = call.Value<bool>(1);
    if (m_videoLayout != kLayoutThumbnail || !strip || !*strip)
        return false;
    const int32_t direction = IntArg(call, 0);
    // Direction 0 goes back and any other value forward. With 3 pages the valid pages are 0 to 2,
    // so going forward from page 2 gives 3, which the next test turns away without an event.
    const int32_t next = direction == 0 ? m_thumbnailPage - 1 : m_thumbnailPage + 1;
    if (next >= 0 && next < m_scenario.chat.thumbnailPages) {
        // Stored before the options are queued, because QueueLayoutOptions works out its
        // first-page and last-page flags from it.
        m_thumbnailPage = next;
        QueueLayoutOptions();
        // Then the layout status without a gallery page, on which the page buttons follow.
        const bool first = m_thumbnailPage == 0;
        const bool last = m_thumbnailPage >= m_scenario.chat.thumbnailPages - 1;
        QueueApp("onUpdateLayoutStatusNotification",
                 [first, last](IQBTAppEvent& sink) { sink.onUpdateLayoutStatusNotification(first, last, 0, 0); });
    }
    return true;
}

bool SimRoomService::IsThumbnailMode() const
{
    // Without a layout of its own the scenario's meeting offers thumbnails only in that layout.
    return m_scenario.chat.present ? m_scenario.chat.thumbnailMode : m_videoLayout == kLayoutThumbnail;
}

// Queues the layout event and then the options that belong to it. The flags are worked out now and
// captured by value, so m_videoLayout and m_contentSwapped must be set before this is called.
void SimRoomService::QueueLayoutEvents()
{
    const bool gallery = m_videoLayout == kLayoutGallery;
    const bool thumbnail = m_videoLayout == kLayoutThumbnail;
    const bool contentOnly = m_videoLayout == kLayoutContentOnly;
    const bool thumbnailMode = IsThumbnailMode();
    const bool swapAllowed = m_scenario.chat.present && m_scenario.chat.swapAllowed;
    const bool swapped = m_contentSwapped;
    // The event's order: gallery available, gallery current, thumbnail current, changeable, swap
    // allowed, content in the small window, content only available, content only current, speaker
    // available.
    QueueApp("onUpdateVideoLayoutNotification",
             [gallery, thumbnail, contentOnly, thumbnailMode, swapAllowed, swapped](IQBTAppEvent& sink) {
                 sink.onUpdateVideoLayoutNotification(true, gallery, thumbnail, true, swapAllowed, swapped,
                                                      !thumbnailMode, contentOnly, true);
             });
    QueueLayoutOptions();
}

void SimRoomService::QueueLayoutOptions()
{
    const bool thumbnail = m_videoLayout == kLayoutThumbnail;
    LayoutOptionsInfo options;
    options.flag0 = IsThumbnailMode();
    // True only in the thumbnail layout with more than one page, so a single page does not count
    // as something to turn.
    options.flag1 = thumbnail && m_scenario.chat.thumbnailPages > 1;
    options.value0 = m_floatingCorner;
    options.value1 = m_floatingSize;
    // First-page and last-page flags; outside the thumbnail layout both are true. With 3 pages,
    // page 0 sets only the first, page 1 neither and page 2 only the second. With one page both
    // are true.
    options.flag2 = !thumbnail || m_thumbnailPage == 0;
    options.flag3 = !thumbnail || m_thumbnailPage >= m_scenario.chat.thumbnailPages - 1;
    options.value3 = m_scenario.chat.present ? m_scenario.chat.miniVideos : 0;
    QueueApp("onUpdateLayoutOptionsNotification",
             [options](IQBTAppEvent& sink) { sink.onUpdateLayoutOptionsNotification(options); });
}

} // namespace qbt_sdk::sim
