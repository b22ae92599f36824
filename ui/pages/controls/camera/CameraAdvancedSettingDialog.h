#pragma once

// Serial-port control of one room camera (dialog type 33, layout 182): a check box switches it
// on or off and a list of the room's serial devices (rows of layout 183) chooses the port. Each
// open starts from the camera asked for; an id the room does not know leaves the box clear, the
// list hidden and sends nothing.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/ListRowTap.h"

#include <string>

class ISerialDeviceRowSink {
public:
    virtual void OnDeviceItemSelected(int index) = 0;

protected:
    virtual ~ISerialDeviceRowSink() = default;
};

class CameraAdvancedSettingComItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr UINT kLayoutId = 183;
    static constexpr int kRowWidth = 448;

    explicit CameraAdvancedSettingComItem(DuiLib::CPaintManagerUI* paintManager);

    void DoEvent(DuiLib::TEventUI& event) override;
    void SetSink(ISerialDeviceRowSink* sink) { m_sink = sink; }
    void SetComInfo(const DeviceItem& serialDevice, bool selected);
    [[nodiscard]] int GetPortId() const { return m_portId; }
    [[nodiscard]] bool IsMarked() const;
    [[nodiscard]] std::wstring GetCameraText() const;
    [[nodiscard]] std::wstring GetPortText() const;

    // A device text split before its last "(" when it ends with ")": the name and the port.
    [[nodiscard]] static bool SplitDeviceText(const std::wstring& text, std::wstring& camera, std::wstring& port);

private:
    int m_portId{0};
    std::string m_text;
    ISerialDeviceRowSink* m_sink{nullptr};
    DuiLib::CLabelUI* m_camera{nullptr};
    DuiLib::CLabelUI* m_port{nullptr};
    DuiLib::CControlUI* m_selected{nullptr};
    list_rows::RowTap m_tap;
};

class CameraAdvancedSettingDialog : public DuiLib::CContainerUI,
                                    public INotifcationHandler,
                                    public ISerialDeviceRowSink {
public:
    static constexpr UINT kLayoutId = 182;

    CameraAdvancedSettingDialog();
    ~CameraAdvancedSettingDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnDeviceItemSelected(int index) override;

    // Points the dialog at a camera of the room; before DoInit the id waits for it.
    void InitForCamera(const std::wstring& cameraId);
    [[nodiscard]] const DeviceItem& GetCamera() const { return m_camera; }

private:
    void FillComList();
    void RefreshSerialPort();
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);

    DeviceItem m_camera;
    std::wstring m_pendingId;
    bool m_inited{false};
    DuiLib::CButtonUI* m_close{nullptr};
    DuiLib::CCheckBoxUI* m_check{nullptr};
    DuiLib::CContainerUI* m_listLayout{nullptr};
    DuiLib::CListUI* m_list{nullptr};
};

// Registers dialog type 33 with the dialog factory, with its re-open hook.
void RegisterCameraAdvancedSettingDialog();
