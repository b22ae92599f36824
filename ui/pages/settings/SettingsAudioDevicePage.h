#pragma once

// What the microphone and the speaker sections of the settings share: the frame of the page (the
// margins, the content, the list of the room's devices of the kind, the volume slider with its
// labels, the separators and the grey labels of the frame) and the remembered choice among the
// devices. A sub page: its host sets its width before each show.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/settings/RememberedDevice.h"

class SettingsAudioDevicePage : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    void SetHostWidth(int width) { m_hostWidth = width; }

protected:
    // The names of the frame's controls in the page's layout.
    struct FrameNames {
        const wchar_t* root;
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* content;
        const wchar_t* listHolder;
        const wchar_t* list;
        const wchar_t* sourceLabel;
        const wchar_t* volumeLayout;
        const wchar_t* volumeLabel;
        const wchar_t* slider;
        const wchar_t* volumeValue;
        const wchar_t* volumeBackground;
        const wchar_t* separatorPrefix; // the separators: prefix1 .. prefix<separatorCount>
        int separatorCount;
        unsigned int listNameId; // what a reader hears the device list called
    };

    SettingsAudioDevicePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
        : m_paintManager(paintManager), m_callback(callback)
    {}

    // Finds the frame's controls; the grey labels are the volume's and the source's.
    void FindFrame(const FrameNames& names);
    // The margins and the list at the host's width.
    void ApplyFrameWidths();
    // The room's devices of the page's kind, as the store has them now.
    [[nodiscard]] virtual const std::vector<DeviceItem>& Devices() const = 0;
    void RememberSelectedDevice() { m_remembered.Sync(Devices()); }
    [[nodiscard]] bool IsDeviceListChanged() const { return m_remembered.HasChanged(Devices()); }
    [[nodiscard]] bool IsCurrentDevice(int index) const { return m_remembered.IsCurrent(Devices(), index); }

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    int m_hostWidth = 0;

    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_left = nullptr;
    DuiLib::CControlUI* m_right = nullptr;
    DuiLib::CContainerUI* m_content = nullptr;
    DuiLib::CControlUI* m_listHolder = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CLabelUI* m_sourceLabel = nullptr;
    DuiLib::CControlUI* m_volumeLayout = nullptr;
    DuiLib::CLabelUI* m_volumeLabel = nullptr;
    DuiLib::CSliderUI* m_slider = nullptr;
    DuiLib::CLabelUI* m_volumeValue = nullptr;
    DuiLib::CControlUI* m_volumeBackground = nullptr;
    DuiLib::CControlUI* m_separator4 = nullptr;
    std::vector<DuiLib::CControlUI*> m_separators;
    std::vector<DuiLib::CLabelUI*> m_greyLabels;

    settings::RememberedDevice m_remembered;
    int m_pendingRow = -1;
};
