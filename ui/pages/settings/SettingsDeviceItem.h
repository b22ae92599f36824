#pragma once

// One row of the camera, speaker and room-profile lists: the device's name (or display name), a
// serial-port suffix on camera rows, a tick when the device is selected and in use, a warning
// when it is selected but not in use. A tap reports a choice, a press held 600 ms a long press,
// both with the row's index, to the page that owns the list.

#include <string>

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/LongPressEventHelper.h"

class ISettingsDeviceItemSink {
public:
    virtual void OnDeviceItemSelected(int index) = 0;
    virtual void OnDeviceItemLongPressed(int index) = 0;

protected:
    virtual ~ISettingsDeviceItemSink() = default;
};

class SettingsDeviceItem : public DuiLib::CListContainerElementUI, public ILongPressEventSink {
public:
    static constexpr int kLayoutId = 144;
    static constexpr int kCameraRow = 2;

    SettingsDeviceItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsDeviceItem() override = default;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    void SetSink(ISettingsDeviceItemSink* sink) { m_sink = sink; }
    void SetRowKind(int kind) { m_rowKind = kind; }
    void SetAvailableWidth(int width) { m_availableWidth = width; }
    void SetDeviceItem(const DeviceItem& item, bool isLast);
    void UpdateColors();

    [[nodiscard]] const std::string& GetDeviceId() const { return m_deviceId; }
    [[nodiscard]] const std::string& GetDeviceName() const { return m_deviceName; }
    [[nodiscard]] LongPressEventHelper& GetPressDetector() { return m_press; }

    void OnShortPress(DuiLib::CControlUI* control) override;
    void OnLongPress(DuiLib::CControlUI* control) override;
    void OnEnterKey(DuiLib::CControlUI* control) override;

private:
    void FindControls();
    void OnItemNotify();

    DuiLib::CLabelUI* m_name = nullptr;
    DuiLib::CLabelUI* m_name2 = nullptr;
    std::string m_deviceId;
    std::string m_deviceName;
    int m_rowKind = 0;
    LongPressEventHelper m_press;
    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_tick = nullptr;
    DuiLib::CLabelUI* m_tips = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
    int m_availableWidth = 0;
    ISettingsDeviceItemSink* m_sink = nullptr;
    bool m_found = false;
};
