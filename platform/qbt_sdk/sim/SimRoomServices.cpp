// The simulated room's meeting services: participant pages, pins, far-end camera requests,
// silent mode, chat, avatar pictures, the proximity signal and the schedule window.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace qbt_sdk::sim {

namespace {

// The most participants one onUpdateInitMeetingParticipants event carries. With 120 people, offset
// 50 gives entries 50 to 99 and offset 100 gives the last 20.
constexpr int32_t kPageSize = 50;
// Shared by the tone generator and OnGetUltrasoundFormat, so the rate reported to the caller
// matches the samples. It must stay above twice the highest tone, 19900 Hz.
constexpr int32_t kSignalRate = 48000;
constexpr int32_t kSignalSamples = 4800; // 100 ms
constexpr double kPi = 3.14159265358979323846;

ParticipantRecord ToRecord(const SimParticipant& p)
{
    ParticipantRecord record;
    record.userId = p.userId;
    record.userName = p.name;
    record.isHost = p.host;
    record.isMyself = p.myself;
    record.isCoHost = p.coHost;
    record.isInWaitingRoom = p.waiting;
    // Both hand fields come from the one scenario flag, so a raised hand is always a visible one
    // here.
    record.isHandRaised = p.handRaised ? 1 : 0;
    record.isHandRaiseVisible = p.handRaised ? 1 : 0;
    record.hasVideo = p.video;
    record.isVideoOn = p.videoOn;
    record.canBeCameraControlled = p.cameraControl;
    record.audioType = p.audioType;
    record.avatarUrl = p.avatarUrl;
    return record;
}

ChatMessageRecord ToRecord(const SimChatMessage& m)
{
    ChatMessageRecord record;
    record.messageIndex = m.index;
    record.senderUserId = m.senderUserId;
    record.senderName = m.senderName;
    record.messageText = m.text;
    record.messageKind = m.kind;
    // A fixed time keeps runs repeatable. Since all messages share it, order can be told only from
    // messageIndex or the position in the list.
    record.sendTime = "2026-01-01T09:00:00Z";
    return record;
}

// A 24-bit BMP of one colour.
// A square PNG of one colour (0xRRGGBB), stored without compression so no codec is needed: the
// controller takes only PNG, JPEG, GIF or SVG from a download.
std::string SquarePicture(uint32_t color, int32_t size)
{
    // Most significant byte first, as PNG lengths and checksums and the zlib trailer need: 200
    // becomes 00 00 00 C8.
    const auto put32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    // The reflected CRC-32 that PNG uses, worked bit by bit without a table. The subtraction
    // yields an all-ones mask when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    const auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            // The cast stops a byte such as 0xFF from being sign-extended, which would disturb the
            // upper 24 bits of the checksum.
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // The length counts the data alone, while the checksum covers type and data. Mixing up the two
    // makes decoders reject the picture.
    const auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        put32(out, static_cast<uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        put32(out, crc32(body));
    };
    // Rows of filter 0 and RGB pixels.
    std::string raw;
    // Each row is one filter byte plus three bytes per pixel, so size 200 needs 200 * 601 = 120200
    // bytes.
    raw.reserve(static_cast<std::size_t>(size) * (static_cast<std::size_t>(size) * 3 + 1));
    for (int32_t y = 0; y < size; ++y) {
        raw.push_back('\0');
        for (int32_t x = 0; x < size; ++x) {
            raw.push_back(static_cast<char>((color >> 16) & 0xFF));
            raw.push_back(static_cast<char>((color >> 8) & 0xFF));
            raw.push_back(static_cast<char>(color & 0xFF));
        }
    }
    // A zlib stream of stored blocks, then its Adler-32.
    std::string zlib = {0x78, 0x01};
    // A stored block holds at most 65535 bytes, because its length field has 16 bits: 120200 bytes
    // become blocks of 65535 and 54665. The test for at == 0 lets empty input still produce one
    // block, since a stream needs a final one.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        // The low bit marks the last block. The two type bits above it stay 0, meaning stored.
        zlib.push_back(at + length >= raw.size() ? 1 : 0);
        // Block lengths go low byte first, unlike the PNG fields, so put32 can't be used here. The
        // length is followed by its one's complement, which decoders compare with it.
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, at, length);
        if (raw.empty())
            break;
    }
    // The checksum covers the raw rows, not the block headers. For one pixel of colour 0x000001
    // the bytes are 0, 0, 0, 1, so a ends at 2 and b at 5, and the trailer is 0x00050002.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    put32(zlib, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<uint32_t>(size));
    put32(header, static_cast<uint32_t>(size));
    // The three zeros are the compression, filter and interlace methods, which complete the 13
    // bytes IHDR must have.
    header += std::string{8, 2, 0, 0, 0}; // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", std::string());
    return png;
}

} // namespace

std::vector<int16_t> SimRoomService::SignalFor(const std::string& code, int32_t action)
{
    // One tone per code, in the band devices listen to; the empty code (action 8) is quieter.
    uint32_t hash = 2166136261u;
    for (const char c : code)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Twenty pitches from 18000 to 19900 Hz in 100 Hz steps, so different codes can share one.
    // Each step fits a whole number of cycles into the 100 ms buffer (18000 Hz gives 1800), which
    // lets it be repeated without a jump at the seam.
    const double frequency = 18000.0 + static_cast<double>(hash % 20) * 100.0;
    // Action changes only the loudness: 8000 for action 0, 8500 for others. The peaks stay well
    // inside the int16_t range.
    const double amplitude = code.empty() ? 4000.0 : 8000.0 + (action == 0 ? 0.0 : 500.0);
    std::vector<int16_t> samples(kSignalSamples);
    for (int32_t i = 0; i < kSignalSamples; ++i)
        samples[static_cast<std::size_t>(i)] =
            static_cast<int16_t>(amplitude * std::sin(2.0 * kPi * frequency * i / kSignalRate));
    return samples;
}

// The list is rebuilt on each call, so offsets refer to the scenario's people first and the
// instant meeting's after them. An offset at or past the end still queues an event, with an empty
// page and the true total, so the receiver can tell that it has everything. Offset must not be
// negative, as it is used as an index; RequestServicesParticipants clamps it.
void SimRoomService::QueueParticipantPage(int32_t offset)
{
    // The scenario's participants, then those an instant meeting was started with.
    std::vector<ParticipantRecord> all;
    for (const SimParticipant& p : m_scenario.services.participants)
        all.push_back(ToRecord(p));
    all.insert(all.end(), m_meetNowPeople.begin(), m_meetNowPeople.end());
    const auto total = static_cast<int32_t>(all.size());
    std::vector<ParticipantRecord> page;
    for (int32_t i = offset; i < total && i < offset + kPageSize; ++i)
        page.push_back(all[static_cast<std::size_t>(i)]);
    QueueApp("onUpdateInitMeetingParticipants",
             [page, total, offset](IQBTAppEvent& sink) { sink.onUpdateInitMeetingParticipants(page, total, offset); });
}

// Queues the sharing status, then the speaker whitelist if the scenario has one, then the first
// participant page. Later pages are sent only when RequestServicesParticipants asks for them.
void SimRoomService::BeginMeetingServices()
{
    const SimServicesScenario& services = m_scenario.services;
    SharingStatus status;
    status.proximityCode = services.proximityCode;
    QueueApp("myUpdateAirPlayBlackMagicStatus",
             [status](IQBTAppEvent& sink) { sink.myUpdateAirPlayBlackMagicStatus(status); });
    if (!services.speakerWhitelist.empty()) {
        UltrasoundConfig config;
        for (const auto& values : services.speakerWhitelist)
            config.speakerWhitelist.push_back(SpeakerWhitelistItem{values});
        // The config is captured by value because the sink receives a pointer: it points into the
        // lambda's own copy, not at the local that ends with this block.
        QueueWeb("onUpdateUltrasoundInfo", [config](IQBTAppWebEvent& sink) { sink.onUpdateUltrasoundInfo(&config); });
    }
    QueueParticipantPage(0);
}

void SimRoomService::FarEndAsksForCamera(int32_t kind, int32_t userId)
{
    FarEndCameraRequest request;
    request.requestType = kind;
    request.userId = userId;
    // Kind 5 is the only one that sets the two offer flags; other kinds are passed on with both
    // false.
    request.isOfferOpen = request.isOfferAllowed = kind == 5;
    QueueApp("onCameraControlRequestNotification",
             [request](IQBTAppEvent& sink) { sink.onCameraControlRequestNotification(request); });
}

void SimRoomService::PutInSilentMode(bool on)
{
    QueueApp("onInSilentModeNotification", [on](IQBTAppEvent& sink) { sink.onInSilentModeNotification(on); });
}

void SimRoomService::PresenceSignsOut()
{
    QueueApp("onVexaPresenceSignedOutNotification",
             [](IQBTAppEvent& sink) { sink.onVexaPresenceSignedOutNotification(); });
}

void SimRoomService::ScheduleWindowChanges(bool inside)
{
    QueueApp("onScheduleWindowNotification",
             [inside](IQBTAppEvent& sink) { sink.onScheduleWindowNotification(inside); });
}

// Plays steps from first up to count of them: first 2 and count 3 plays steps 2, 3 and 4. A first
// past the end plays nothing. Join, leave and update only queue events and leave the scenario's
// participant list as it was, so a page requested later still shows the original people.
void SimRoomService::PlayServicesScript(std::size_t first, std::size_t count)
{
    const auto& script = m_scenario.services.script;
    // Comparing i - first with count, rather than i with first + count, keeps a very large count
    // from wrapping round and ending the loop early.
    for (std::size_t i = first; i < script.size() && i - first < count; ++i) {
        const SimServicesStep& step = script[i];
        if (step.event == "join" || step.event == "leave" || step.event == "update") {
            ParticipantEvent event;
            event.kind = ToInt(step.event == "join"    ? ParticipantEventKind::Joined
                               : step.event == "leave" ? ParticipantEventKind::Left
                                                       : ParticipantEventKind::Updated);
            event.participant = ToRecord(step.participant);
            // A leave step needs only the user id, since the full record is taken from the
            // scenario's list. If nobody there has that id, the step's own participant is sent.
            if (step.event == "leave") {
                for (const SimParticipant& p : m_scenario.services.participants) {
                    if (p.userId == step.participant.userId)
                        event.participant = ToRecord(p);
                }
            }
            QueueApp("onParticipantEventNotification",
                     [event](IQBTAppEvent& sink) { sink.onParticipantEventNotification({event}); });
        } else if (step.event == "request") {
            FarEndAsksForCamera(step.kind, step.userId);
        } else if (step.event == "pin" || step.event == "unpin") {
            PinUserItem item;
            item.screenIndex = step.screen;
            // The value -1 marks a screen with no pin. The entry stays in m_pins, and OnUnpinUser
            // skips it.
            item.userId = step.event == "pin" ? step.userId : -1;
            item.isPinned = step.event == "pin";
            item.canControlCamera = step.event == "pin" && step.flag;
            // The room keeps what it pinned, so that an unpin from the controller finds it.
            m_pins[item.screenIndex] = item.userId;
            QueueApp("onPinUserNotification", [item](IQBTAppEvent& sink) { sink.onPinUserNotification(item, 0); });
        } else if (step.event == "silentMode") {
            PutInSilentMode(step.flag);
        } else if (step.event == "chat") {
            std::vector<ChatMessageRecord> messages;
            for (const SimChatMessage& m : step.messages)
                messages.push_back(ToRecord(m));
            QueueApp("onReceiveChatMessageNotification",
                     [messages](IQBTAppEvent& sink) { sink.onReceiveChatMessageNotification(messages); });
        } else if (step.event == "ultrasound") {
            UltrasonicInfo info;
            info.actionCode = step.action;
            QueueApp("onUltrasoundNotification", [info](IQBTAppEvent& sink) { sink.onUltrasoundNotification(info); });
        } else if (step.event == "scheduleWindow") {
            ScheduleWindowChanges(step.flag);
        } else {
            QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: unknown services step " << step.event;
        }
    }
}

ServiceResult SimRoomService::RequestServicesParticipants(const ServiceCall& call)
{
    const int32_t offset = std::max(0, IntArg(call, 0));
    QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: participants requested from " << offset;
    QueueParticipantPage(offset);
    return {};
}

ServiceResult SimRoomService::OnPinUserToScreen(const ServiceCall& call)
{
    PinUserItem item;
    item.userId = IntArg(call, 0);
    item.screenIndex = IntArg(call, 1);
    item.isPinned = true;
    for (const SimParticipant& p : m_scenario.services.participants) {
        // Ids are compared without their low 10 bits, so any device of a person matches: 16778240
        // and 16778241 both give 16385. The loop has no break, so the last matching participant
        // decides.
        if ((p.userId >> 10) == (item.userId >> 10))
            item.canControlCamera = p.cameraControl;
    }
    m_pins[item.screenIndex] = item.userId;
    QueueApp("onPinUserNotification", [item](IQBTAppEvent& sink) { sink.onPinUserNotification(item, 0); });
    ServiceResult result;
    result.number = 0;
    return result;
}

ServiceResult SimRoomService::OnUnpinUser(const ServiceCall& call)
{
    const int32_t userId = IntArg(call, 0);
    bool found = false;
    // One person may be pinned to several screens, and each is cleared with its own event. Entries
    // are overwritten with -1 rather than erased, which keeps the iteration valid.
    for (auto& [screen, pinned] : m_pins) {
        // Any member of the person's user group (a person's devices share its upper bits).
        if (pinned != -1 && (pinned >> 10) == (userId >> 10)) {
            pinned = -1;
            found = true;
            PinUserItem item;
            item.screenIndex = screen;
            item.userId = -1;
            QueueApp("onPinUserNotification", [item](IQBTAppEvent& sink) { sink.onPinUserNotification(item, 0); });
        }
    }
    if (!found)
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: unpin of user " << userId << ", who is pinned to no screen";
    return {};
}

ServiceResult SimRoomService::OnSendRemoteCameraRequest(const ServiceCall& call)
{
    // The answer is counted and logged, but it doesn't alter the result, which is 0 either way.
    ++m_cameraAnswers;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: far-end camera answer for user " << IntArg(call, 0) << ", kind "
                               << IntArg(call, 3) << ", answer " << IntArg(call, 4);
    ServiceResult result;
    result.number = 0;
    return result;
}

ServiceResult SimRoomService::OnRequestChatHistory(const ServiceCall& call)
{
    // AnswerChatHistory gets the first chance; when it returns true, nothing from the scenario is
    // queued.
    if (AnswerChatHistory(call))
        return {};
    const int32_t before = IntArg(call, 0);
    const int32_t count = IntArg(call, 1);
    std::vector<ChatMessageRecord> messages;
    for (const SimChatMessage& m : m_scenario.services.chatHistory) {
        // A negative index means no upper limit; otherwise the message with that index is itself
        // left out.
        if (before < 0 || m.index < before)
            messages.push_back(ToRecord(m));
    }
    // Trimming from the front keeps the messages nearest to the requested index, provided the
    // history is listed oldest first. With indexes 1 to 10, before 8 and count 3, the result is 5,
    // 6 and 7. A count of zero or less keeps them all.
    if (count > 0 && messages.size() > static_cast<std::size_t>(count))
        messages.erase(messages.begin(), messages.end() - count);
    QueueApp("onReceiveChatMessageNotification",
             [messages](IQBTAppEvent& sink) { sink.onReceiveChatMessageNotification(messages); });
    return {};
}

ServiceResult SimRoomService::OnDownloadFile(const ServiceCall& call)
{
    const std::string url = TextArg(call, 0);
    const std::wstring* target = call.Value<std::wstring>(1);
    const std::wstring path = target ? *target : std::wstring();
    if (path.empty()) {
        // Nowhere to put the file: the request is refused and answered with the failure.
        QueueWeb("onDownloadFileResult", [](IQBTAppWebEvent& sink) { sink.onDownloadFileResult(std::wstring(), 5); });
        ServiceResult refused;
        refused.flag = false;
        return refused;
    }
    // Stays 1 when no picture has this url, and then no file is created. A written picture gives 0
    // and a failed stream 2.
    int32_t result = 1;
    for (const SimPicture& picture : m_scenario.services.pictures) {
        if (picture.url != url || path.empty())
            continue;
        std::ofstream out(std::filesystem::path(WideToUtf8(path)), std::ios::binary | std::ios::trunc);
        std::string png = SquarePicture(picture.color, picture.size);
        // Cuts the PNG short so that a scenario can deliver a damaged picture. The result still
        // reports success, leaving the receiver to notice. Zero, or a length not below the full
        // size, leaves it whole.
        if (picture.truncate > 0 && static_cast<std::size_t>(picture.truncate) < png.size())
            png.resize(static_cast<std::size_t>(picture.truncate));
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // A file that couldn't be opened also ends up here as 2, because writing to a failed
        // stream does nothing and leaves it failed.
        result = out ? 0 : 2;
        break;
    }
    QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: picture " << url << " result " << result;
    QueueWeb("onDownloadFileResult",
             [path, result](IQBTAppWebEvent& sink) { sink.onDownloadFileResult(path, result); });
    ServiceResult answer;
    // True means only that the request was accepted; whether the picture arrived is told by
    // onDownloadFileResult.
    answer.flag = true;
    return answer;
}

ServiceResult SimRoomService::OnGenerateUltrasound(const ServiceCall& call)
{
    const std::string code = TextArg(call, 0);
    const int32_t action = IntArg(call, 1);
    ServiceResult result;
    // A code the room would not broadcast: anything but six digits, except the empty code of
    // the user-change signal.
    const bool valid = (code.empty() && action == 8) ||
                       (code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos);
    // A refused code, such as "12345" or an empty code with an action other than 8, leaves the
    // previous signal in place, so the caller must look at this flag before fetching samples.
    result.flag = valid;
    if (valid)
        m_signal = SignalFor(code, action);
    return result;
}

ServiceResult SimRoomService::OnGetUltrasoundSamples(const ServiceCall&)
{
    ServiceResult result;
    // The buffer still belongs to the room. The pointer holds only until the next accepted
    // OnGenerateUltrasound or OnReleaseUltrasound, so the caller must copy or finish playing
    // before either.
    result.samples = m_signal.empty() ? nullptr : m_signal.data();
    return result;
}

ServiceResult SimRoomService::OnGetUltrasoundSampleCount(const ServiceCall&)
{
    ServiceResult result;
    // Counted in samples, not bytes: a generated signal gives 4800, which is 9600 bytes.
    result.number = static_cast<int64_t>(m_signal.size());
    return result;
}

ServiceResult SimRoomService::OnGetUltrasoundFormat(const ServiceCall&)
{
    ServiceResult result;
    // Two values packed into one number, 16 in the upper half and 1 in the lower, giving
    // 0x00100001. The 16 matches the int16_t samples and must change with them.
    result.format = UltrasoundFormat{(16 << 16) | 1, kSignalRate};
    return result;
}

ServiceResult SimRoomService::OnReleaseUltrasound(const ServiceCall&)
{
    m_signal.clear();
    // Clearing alone keeps the memory, so this asks for it back. Afterwards the sample pointer is
    // null and the count 0 until a new signal is generated.
    m_signal.shrink_to_fit();
    return {};
}

} // namespace qbt_sdk::sim
