/*
 * Collects facts about the user, the machine and its network from system calls and from text files
 * under /etc, /sys and /proc. Text is read as narrow strings and converted to wide text at the
 * end. Nothing is cached, so each call reads its sources again. The overloads that return the text
 * itself drop the success flag, which leaves an empty text as their only sign of failure.
 */
#include "bsx/SystemInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace Bsx {

namespace {

std::string ReadFirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    // getline has already removed the newline; this strips a carriage return and padding spaces at
    // the end.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// A file that is missing, unreadable or blank gives the same result: out is emptied and false is
// returned.
bool FillFromFile(const char* path, CStringT& out)
{
    out = CStringT(Utf8ToWide(ReadFirstLine(path)));
    out.Trim();
    return !out.IsEmpty();
}

std::map<std::string, std::string> ReadOsRelease()
{
    std::map<std::string, std::string> values;
    std::ifstream in("/etc/os-release");
    // The second path is tried only when the first cannot be opened, so the two files are never
    // merged. A successful open clears the stream's failed state.
    if (!in)
        in.open("/usr/lib/os-release");
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#')
            continue;
        std::string value = line.substr(eq + 1);
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. Only a matching outer pair is removed; backslash escapes inside stay as they are.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// A null or non-IPv4 address gives an empty string, so callers may pass an interface's netmask
// without checking it.
std::string Dotted(const sockaddr* addr)
{
    if (!addr || addr->sa_family != AF_INET)
        return {};
    char buf[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
    return inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf) ? std::string(buf) : std::string();
}

// Interface name -> default gateway, from the kernel's routing table.
std::map<std::string, std::string> DefaultGateways()
{
    std::map<std::string, std::string> gateways;
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gw;
        if (!(fields >> iface >> dest >> gw))
            continue;
        if (dest != "00000000")
            continue;
        // The hex text is the address as a native integer, so no byte swap is needed. On a
        // little-endian machine "0101A8C0" is stored as the bytes C0 A8 01 01, which is
        // 192.168.1.1.
        unsigned long raw = std::strtoul(gw.c_str(), nullptr, 16);
        in_addr addr{};
        addr.s_addr = static_cast<in_addr_t>(raw); // the table is in network order already
        char buf[INET_ADDRSTRLEN] = {};
        // The first default route listed for an interface wins; later ones are ignored.
        if (inet_ntop(AF_INET, &addr, buf, sizeof buf) && !gateways.count(iface))
            gateways[iface] = buf;
    }
    return gateways;
}

} // namespace

bool GetUserSID(CStringT& sid)
{
    // Uses the real user id, not the effective one: uid 1000 gives "S-1-22-1-1000".
    sid.Format(L"S-1-22-1-%u", static_cast<unsigned>(::getuid()));
    return true;
}

CStringT GetUserSID()
{
    CStringT sid;
    GetUserSID(sid);
    return sid;
}

bool GetComputerName(CStringT& name)
{
    char buf[256] = {};
    // The last byte is held back and stays zero, so the name is terminated even if a long one is
    // cut off.
    if (::gethostname(buf, sizeof buf - 1) != 0) {
        name.Empty();
        return false;
    }
    name = CStringT(Utf8ToWide(std::string(buf)));
    return !name.IsEmpty();
}

CStringT GetComputerName()
{
    CStringT name;
    GetComputerName(name);
    return name;
}

bool GetOSName(CStringT& name)
{
    const auto release = ReadOsRelease();
    const auto it = release.find("NAME");
    // An empty NAME counts as missing and falls through to the kernel's name.
    if (it != release.end() && !it->second.empty()) {
        name = CStringT(Utf8ToWide(it->second));
        return true;
    }
    utsname u{};
    if (::uname(&u) != 0) {
        name.Empty();
        return false;
    }
    name = CStringT(Utf8ToWide(std::string(u.sysname)));
    return true;
}

bool GetOSVersion(CStringT& version, int& major)
{
    major = 0;
    const auto release = ReadOsRelease();
    std::string text;
    if (auto it = release.find("PRETTY_NAME"); it != release.end())
        text = it->second;
    // atoi stops at the first character that is no digit: "22.04" gives 22, and text without
    // leading digits gives 0.
    if (auto it = release.find("VERSION_ID"); it != release.end())
        major = std::atoi(it->second.c_str());
    utsname u{};
    if (::uname(&u) == 0) {
        // Without a pretty name the text starts directly with the kernel's name, with no separator
        // before it.
        if (!text.empty())
            text += "; ";
        text += std::string(u.sysname) + " " + u.release;
    }
    version = CStringT(Utf8ToWide(text));
    return !version.IsEmpty();
}

bool GetSystemProductName(CStringT& name)
{
    return FillFromFile("/sys/class/dmi/id/product_name", name);
}
bool GetSystemManufacturer(CStringT& name)
{
    return FillFromFile("/sys/class/dmi/id/sys_vendor", name);
}
bool GetBiosSerialNumber(CStringT& serial)
{
    return FillFromFile("/sys/class/dmi/id/product_serial", serial);
}

// getifaddrs lists one entry per address, so the same interface can turn up several times; the
// entries are merged by name into one adapter. An empty list is also the result when the query
// fails.
std::vector<NetworkAdapterInfo> GetNetworkAdapters()
{
    std::vector<NetworkAdapterInfo> adapters;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return adapters;
    const auto gateways = DefaultGateways();
    // The linear search keeps the order in which interfaces first appear. The returned reference
    // is good only until the next push_back, so the loop fetches a new one for each entry.
    auto entryFor = [&adapters](const char* name) -> NetworkAdapterInfo& {
        for (auto& a : adapters)
            if (a.name == name)
                return a;
        adapters.push_back(NetworkAdapterInfo{});
        adapters.back().name = name;
        return adapters.back();
    };
    for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        if (!ifa->ifa_name)
            continue;
        NetworkAdapterInfo& a = entryFor(ifa->ifa_name);
        a.up = (ifa->ifa_flags & IFF_UP) != 0;
        a.loopback = (ifa->ifa_flags & IFF_LOOPBACK) != 0;
        // An entry may carry no address. The flags are already stored by then, so the interface is
        // still listed.
        if (!ifa->ifa_addr)
            continue;
        if (ifa->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
            // An address of only zero bytes, as the loopback interface reports, is treated as no
            // hardware address and leaves mac empty.
            const bool allZero =
                std::all_of(ll->sll_addr, ll->sll_addr + ll->sll_halen, [](unsigned char b) { return b == 0; });
            if (ll->sll_halen > 0 && !allZero)
                a.mac.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
        } else if (ifa->ifa_addr->sa_family == AF_INET && a.ipv4.empty()) {
            // Address and mask come from the same entry, so they belong together; further IPv4
            // addresses of the interface are skipped.
            a.ipv4 = Dotted(ifa->ifa_addr);
            a.netmask = Dotted(ifa->ifa_netmask);
            if (auto it = gateways.find(a.name); it != gateways.end())
                a.gateway = it->second;
        }
    }
    ::freeifaddrs(list);
    return adapters;
}

} // namespace Bsx
