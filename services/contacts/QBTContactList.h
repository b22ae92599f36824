#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The room's directory: the full list, the search results and the contacts chosen for a meeting.
class QBTContactList {
public:
    static constexpr int kPageCount = 30;

    static QBTContactList* GetInstance();
    static void DestroyInstance();

    void ClearAllContacts();
    // Empties one of the two result lists (0 the full list, else the search).
    void ClearResultList(int selector);
    void UpdateContacts(const std::vector<ContactItem>& contacts);
    void UpdateSearchContacts(const std::vector<ContactItem>& contacts);
    void FlushPendingContacts(const std::vector<ContactItem>& contacts);
    void LoadNextPage(const std::wstring& filter, int kind);
    void OnContactsBasicInfo(std::wstring text, int value);
    void OnDynamicContactList();
    void SortContactLists();
    void UpdatePresence(const std::vector<PresenceRecordInfo>& presence);
    // The presence event: each listed contact's presence, by id, in both lists.
    void UpdatePresence(const std::vector<ContactItem>& presence);

    // Written directly by the event sink and the controller.
    int32_t groupCount{0};
    int32_t roomCount{0};
    int32_t contactCount{0};
    bool directoryReset{false};
    int32_t fullListTotal{0};
    int32_t searchTotal{0};
    std::vector<ContactItem> selectedContacts;

    [[nodiscard]] const std::vector<ContactItem>& GetContacts() const { return m_contacts; }
    [[nodiscard]] const std::vector<ContactItem>& GetSearchContacts() const { return m_searchContacts; }

private:
    QBTContactList() = default;

    std::vector<ContactItem> m_contacts;
    std::vector<ContactItem> m_searchContacts;
};
