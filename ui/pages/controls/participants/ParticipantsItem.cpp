#include "ui/pages/controls/participants/ParticipantsItem.h"

#include "bsx/BsxString.h"

#include <cwctype>
#include <functional>

namespace {
constexpr int kAvatarSize = 40;
}

ParticipantsItem::ParticipantsItem(DuiLib::CPaintManagerUI* /*paintManager*/, DuiLib::CControlUI* ownerPage)
    : m_ownerPage(ownerPage), m_avatar(new DuiLib::CLabelUI()), m_name(new DuiLib::CLabelUI())
{
    m_avatar->SetFixedWidth(kAvatarSize);
    m_avatar->SetFixedHeight(kAvatarSize);
    Add(m_avatar);
    Add(m_name);
}

ParticipantRowFactory ParticipantsItem::RowFactory()
{
    ParticipantRowFactory factory;
    factory.makeRow = [](DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* ownerPage) -> IParticipantRow* {
        return new ParticipantsItem(manager, ownerPage);
    };
    factory.makeHeader = [](DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* list,
                            IParticipantsSubTitleItemSink* sink) -> IParticipantsHeaderRow* {
        return new ParticipantsSubTitleItem(manager, list, sink);
    };
    return factory;
}

std::wstring ParticipantsItem::InitialsOf(const std::wstring& name)
{
    std::wstring initials;
    bool atWordStart = true;
    for (const wchar_t c : name) {
        if (std::iswspace(static_cast<wint_t>(c))) {
            atWordStart = true;
            continue;
        }
        if (atWordStart && initials.size() < 2)
            initials += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        atWordStart = false;
    }
    return initials;
}

void ParticipantsItem::SetParticipant(const ParticipantRecord& record)
{
    m_userId = record.userId;
    const std::wstring name = Bsx::Utf8ToWide(record.userName);
    m_name->SetText(name);
    m_initials = InitialsOf(name);
    SetAccessibleName(name);
}

void ParticipantsItem::SetAvatarImage(const std::wstring& path)
{
    m_avatarPath = path;
    UpdateAvatar();
}

void ParticipantsItem::UpdateAvatar()
{
    if (m_userId == 0 || m_avatarPath.empty()) {
        m_avatar->SetBkImage(L"");
        m_avatar->SetText(m_userId == 0 ? std::wstring() : m_initials);
    } else {
        m_avatar->SetText(L"");
        m_avatar->SetBkImage(L"file='" + m_avatarPath + L"'");
    }
}

void ParticipantsItem::Clear()
{
    m_userId = 0;
    m_avatarPath.clear();
    m_initials.clear();
    m_name->SetText(L"");
    SetAccessibleName(L"");
    UpdateAvatar();
}

std::wstring ParticipantsItem::GetNameText() const
{
    return m_name->GetText();
}

ParticipantsSubTitleItem::ParticipantsSubTitleItem(DuiLib::CPaintManagerUI* /*paintManager*/,
                                                   DuiLib::CControlUI* /*list*/, IParticipantsSubTitleItemSink* sink)
    : m_title(new DuiLib::CLabelUI()), m_button(new DuiLib::CButtonUI()), m_sink(sink)
{
    Add(m_title);
    m_button->SetFixedWidth(160);
    m_button->SetVisible(false);
    m_button->OnNotify += DuiLib::CDelegate(std::function<bool(void*)>([this](void* param) {
        auto* message = static_cast<DuiLib::TNotifyUI*>(param);
        if (message && message->sType == L"click" && m_sink)
            m_sink->OnSubTitleButtonClick(this);
        return true;
    }));
    Add(m_button);
}

void ParticipantsSubTitleItem::SetTitle(const std::wstring& text)
{
    m_title->SetText(text);
    SetAccessibleName(text);
}

std::wstring ParticipantsSubTitleItem::GetTitle() const
{
    return m_title->GetText();
}

void ParticipantsSubTitleItem::SetButtonVisible(bool visible)
{
    m_button->SetVisible(visible);
}

bool ParticipantsSubTitleItem::IsButtonVisible() const
{
    return m_button->IsVisible();
}
