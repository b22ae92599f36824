#pragma once

// Facts about this machine and user that the program reports to the room service.
// Each text function fills its out-parameter and returns whether it found a value; on failure the
// text is empty. None of them runs a child process.

#include <cstdint>
#include <string>
#include <vector>

#include "bsx/BsxString.h"

namespace Bsx {

// The user's security identifier text. Here "S-1-22-1-<uid>": the identifier form that Windows
// domains and Samba give Unix users, so it is stable for one account on one machine and reads
// like the identifier the room service is used to.
bool GetUserSID(CStringT& sid);
[[nodiscard]] CStringT GetUserSID();

// The host name.
bool GetComputerName(CStringT& name);
[[nodiscard]] CStringT GetComputerName();

// Operating system name ("NAME" of /etc/os-release, else the kernel's name, "Linux").
bool GetOSName(CStringT& name);
// Version text: the distribution's pretty name and the kernel release, e.g.
// "Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64". major receives the distribution's
// major version number (0 when unknown).
bool GetOSVersion(CStringT& version, int& major);

// The PC's product name and maker from the firmware tables (DMI).
bool GetSystemProductName(CStringT& name);
bool GetSystemManufacturer(CStringT& name);
// The firmware's serial number; readable by root only on most systems, empty then.
bool GetBiosSerialNumber(CStringT& serial);

struct NetworkAdapterInfo {
    std::string name;         // interface name, e.g. "eth0"
    std::vector<uint8_t> mac; // hardware address, empty when the interface has none
    std::string ipv4;         // first IPv4 address, dotted; empty when none
    std::string netmask;      // its mask, dotted
    std::string gateway;      // default gateway through this interface, dotted; empty when none
    bool up = false;
    bool loopback = false;
};

// Every interface in the system's order.
[[nodiscard]] std::vector<NetworkAdapterInfo> GetNetworkAdapters();

} // namespace Bsx
