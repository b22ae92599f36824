#pragma once

// A participants list of its own paint manager, handed to the participant store as the
// participants page hands it, with the program's own rows.

#include "duilib/UIDlgBuilder.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"

#include <string>
#include <vector>

// A list control of its own paint manager, as the participants page hands it to the store.
struct ParticipantList {
    explicit ParticipantList(int rowsPerView) : m_rowsPerView(rowsPerView)
    {
        manager.Init(nullptr);
        manager.SetClientSize(400, rowsPerView * QBTParticipantsUtil::kRowHeight);
        DuiLib::CDialogBuilder builder;
        root = builder.CreateFromXml(R"(<Window><List name="list" vscrollbar="true"/></Window>)", nullptr, &manager,
                                     nullptr);
        manager.AttachDialog(root);
        list = static_cast<DuiLib::CListUI*>(manager.FindControl(L"list"));
        // The rows the program registers at start-up.
        QBTParticipantsUtil::SetRowFactory(ParticipantsItem::RowFactory());
        Attach();
    }
    ~ParticipantList() { QBTParticipantsUtil::GetInstance()->Reset(); }

    // Hands the list to the store again (after a reset of the store).
    void Attach()
    {
        QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
        store->SetOwnerPage(root);
        store->SetListControl(list);
        store->SetRowsPerView(m_rowsPerView);
    }

    void ScrollTo(int y)
    {
        manager.UpdateLayout();
        list->SetScrollPos({0, y});
    }

    // The names the list elements show, headers as "#title".
    [[nodiscard]] std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->GetCount(); ++i) {
            DuiLib::CControlUI* item = list->GetItemAt(i);
            if (auto* row = dynamic_cast<ParticipantsItem*>(item))
                out.push_back(row->GetNameText());
            else if (auto* header = dynamic_cast<ParticipantsSubTitleItem*>(item))
                out.push_back(L"#" + header->GetTitle());
        }
        return out;
    }

    DuiLib::CPaintManagerUI manager;
    DuiLib::CControlUI* root{nullptr};
    DuiLib::CListUI* list{nullptr};

private:
    int m_rowsPerView;
};
