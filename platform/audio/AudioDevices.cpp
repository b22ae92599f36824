/*
 * Builds the list of sound cards from the proc tree and watches it for changes. ListRenderDevices
 * walks the card folders, and the small helpers turn each card's id, list entry and USB ids into
 * one RenderDevice. DeviceWatcher keeps the last list and compares a fresh one against it in Poll,
 * either when a caller asks or periodically on the thread that Start creates. The stop flag and
 * the listener have separate locks, so replacing the listener does not involve the loop's wait.
 */
#include "audio/AudioDevices.h"

#include "bsx/Logging.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace audio {

namespace {

// A file that cannot be opened gives the same empty string as a blank one, so callers need only
// one test for both.
std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

bool IsHex4(const std::string& text)
{
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The names in the cards list: " 0 [PCH            ]: HDA-Intel - HDA Intel PCH".
std::string CardNameFromList(const std::filesystem::path& cardsFile, int cardIndex)
{
    std::ifstream in(cardsFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int index = -1;
        if (!(fields >> index) || index != cardIndex)
            continue;
        // The spaces are part of the search, so the hyphen inside "HDA-Intel" does not match and
        // the sample line gives "HDA Intel PCH".
        const auto dash = line.find(" - ");
        if (dash == std::string::npos)
            return {};
        std::string name = line.substr(dash + 3);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        return name;
    }
    return {};
}

} // namespace

std::string UsbInstancePath(const std::string& usbidText, int cardIndex)
{
    const auto colon = usbidText.find(':');
    if (colon == std::string::npos)
        return {};
    const std::string vendor = usbidText.substr(0, colon);
    const std::string product = usbidText.substr(colon + 1);
    if (!IsHex4(vendor) || !IsHex4(product))
        return {};
    return "USB\\VID_" + Upper(vendor) + "&PID_" + Upper(product) + "\\card" + std::to_string(cardIndex);
}

std::vector<RenderDevice> ListRenderDevices(const std::string& procRoot)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<int, RenderDevice>> found;
    const fs::path root = fs::path(procRoot) / "asound";
    std::error_code error;
    // With the error_code overloads a missing folder throws nothing: the loop does not run and the
    // list stays empty.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string folder = it->path().filename().string();
        if (folder.rfind("card", 0) != 0 || folder.size() == 4)
            continue;
        const std::string digits = folder.substr(4);
        // Rejects entries such as "cards", whose rest is "s". The limit of three digits also keeps
        // atoi within range.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            digits.size() > 3)
            continue;
        const int index = std::atoi(digits.c_str());
        const std::string cardId = ReadFirstLine(it->path() / "id");
        if (cardId.empty()) {
            QBT_LOG(logging::LOG_WARNING) << "audio: card " << index << " has no id, skipped";
            continue;
        }
        RenderDevice device;
        device.id = "plughw:CARD=" + cardId + ",DEV=0";
        device.name = CardNameFromList(root / "cards", index);
        if (device.name.empty())
            device.name = cardId;
        // A card without a "usbid" file yields empty text here, which has no colon, so the
        // fallback below applies.
        device.instancePath = UsbInstancePath(ReadFirstLine(it->path() / "usbid"), index);
        if (device.instancePath.empty())
            device.instancePath = "SND\\card" + std::to_string(index);
        found.emplace_back(index, std::move(device));
    }
    // Directory order is unspecified. Comparing numbers puts card2 before card10, which comparing
    // folder names would not.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RenderDevice> devices;
    devices.reserve(found.size());
    for (auto& entry : found)
        devices.push_back(std::move(entry.second));
    return devices;
}

DeviceWatcher::DeviceWatcher(Lister lister) : m_lister(std::move(lister))
{
    if (!m_lister)
        m_lister = [] { return ListRenderDevices(); };
}

DeviceWatcher::~DeviceWatcher()
{
    Stop();
}

void DeviceWatcher::SetListener(Listener listener)
{
    std::lock_guard<std::mutex> guard(m_listenerLock);
    m_listener = std::move(listener);
}

bool DeviceWatcher::Poll()
{
    std::vector<RenderDevice> now = m_lister();
    const bool changed = m_havePolled && now != m_last;
    m_havePolled = true;
    m_last = std::move(now);
    if (changed) {
        QBT_LOG(logging::LOG_INFO) << "audio: render devices changed, count = " << m_last.size();
        // The listener is called on a copy with the lock released, so it can call SetListener
        // itself without deadlocking.
        Listener listener;
        {
            std::lock_guard<std::mutex> guard(m_listenerLock);
            listener = m_listener;
        }
        if (listener)
            listener();
    }
    return changed;
}

bool DeviceWatcher::Start(unsigned periodMs)
{
    if (m_thread.joinable())
        return false;
    {
        // Clears the flag left by an earlier Stop; otherwise the new thread would end at once.
        std::lock_guard<std::mutex> guard(m_stopLock);
        m_stop = false;
    }
    // Runs before the thread exists, so the two never touch m_last together. On a restart the old
    // list is still held, so a change since then calls the listener on the caller's thread.
    Poll();
    m_thread = std::thread([this, periodMs] {
        std::unique_lock<std::mutex> lock(m_stopLock);
        while (!m_stop) {
            if (m_stopCv.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return m_stop; }))
                break;
            // The lock is dropped while polling so that Stop can set the flag meanwhile; the loop
            // condition then sees it without waiting another period.
            lock.unlock();
            Poll();
            lock.lock();
        }
    });
    return true;
}

void DeviceWatcher::Stop()
{
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's
        // check and its wait. The lock must be released before the join, because the thread takes
        // it again to leave its wait.
        std::lock_guard<std::mutex> guard(m_stopLock);
        m_stop = true;
    }
    m_stopCv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace audio
