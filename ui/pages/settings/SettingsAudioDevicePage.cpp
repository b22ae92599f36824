/*
 * Looks up the controls that the audio device pages have in common and sizes them. A derived page
 * passes its own control names to FindFrame, which fills the shared pointers; ApplyFrameWidths
 * then uses them, so it has to run after FindFrame.
 */
#include "ui/pages/settings/SettingsAudioDevicePage.h"

#include <string>

#include "core/QBTAppUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/AudioDevicePageParts.h"
#include "ui/pages/settings/SettingsStyle.h"

void SettingsAudioDevicePage::FindFrame(const FrameNames& names)
{
    m_root = page_kit::Find<DuiLib::CControlUI>(this, names.root);
    m_left = page_kit::Find<DuiLib::CControlUI>(this, names.left);
    m_right = page_kit::Find<DuiLib::CControlUI>(this, names.right);
    m_content = page_kit::Find<DuiLib::CContainerUI>(this, names.content);
    m_listHolder = page_kit::Find<DuiLib::CControlUI>(this, names.listHolder);
    m_list = page_kit::Find<DuiLib::CListUI>(this, names.list);
    if (m_list)
        m_list->SetAccessibleName(QBTAppUtils::LoadStringFromRes(names.listNameId));
    m_sourceLabel = page_kit::Find<DuiLib::CLabelUI>(this, names.sourceLabel);
    m_volumeLayout = page_kit::Find<DuiLib::CControlUI>(this, names.volumeLayout);
    m_volumeLabel = page_kit::Find<DuiLib::CLabelUI>(this, names.volumeLabel);
    m_slider = page_kit::Find<DuiLib::CSliderUI>(this, names.slider);
    // The slider is spoken by what it sets (its caption is a label beside it).
    if (m_slider)
        m_slider->SetAccessibleName(QBTAppUtils::LoadStringFromRes(str::kVolume));
    m_volumeValue = page_kit::Find<DuiLib::CLabelUI>(this, names.volumeValue);
    m_volumeBackground = page_kit::Find<DuiLib::CControlUI>(this, names.volumeBackground);
    // Found by its own name, whatever separatorCount is: a prefix of "Line_" looks for "Line_4".
    m_separator4 = page_kit::Find<DuiLib::CControlUI>(this, std::wstring(names.separatorPrefix) + L"4");
    m_separators = settings::FindSeparators(this, names.separatorPrefix, names.separatorCount);
    // Built last because it takes the values of the three label pointers set above.
    m_greyLabels = settings::Existing({m_volumeLabel, m_volumeValue, m_sourceLabel});
}

void SettingsAudioDevicePage::ApplyFrameWidths()
{
    // Uses the width from SetHostWidth, which stays 0 until the host has set it.
    settings::ApplyPageWidths(m_hostWidth, m_left, m_right, m_listHolder, {m_content});
}
