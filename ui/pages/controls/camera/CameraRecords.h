#pragma once

// What the camera dialogs read of the room's device records: a camera's serial port (the port
// through which the room moves it; above 0 a port is in use), its shown name, and the serial
// devices the room offers (a port id and the device's text, such as "USB Serial (COM3)").

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

namespace camera_records {

[[nodiscard]] inline int32_t SerialPortOf(const DeviceItem& camera)
{
    return camera.value1;
}
inline void SetSerialPort(DeviceItem& camera, int32_t port)
{
    camera.value1 = port;
}
// The display name (the fourth text) when its flag is set and it is not empty, else the name.
[[nodiscard]] inline Bsx::CStringT ShownName(const DeviceItem& camera)
{
    return Bsx::Utf8ToWide(camera.flag1 && !camera.text3.empty() ? camera.text3 : camera.name);
}
[[nodiscard]] inline int32_t PortIdOf(const DeviceItem& serialDevice)
{
    return serialDevice.value0;
}
[[nodiscard]] inline const std::string& PortTextOf(const DeviceItem& serialDevice)
{
    return serialDevice.name;
}

} // namespace camera_records
