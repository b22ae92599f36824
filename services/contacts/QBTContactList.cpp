#include "services/contacts/QBTContactList.h"

#include <memory>

namespace {
std::unique_ptr<QBTContactList> g_instance;
} // namespace

QBTContactList* QBTContactList::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new QBTContactList());
    return g_instance.get();
}

void QBTContactList::DestroyInstance()
{
    g_instance.reset();
}

void QBTContactList::ClearAllContacts()
{
    m_contacts.clear();
    m_searchContacts.clear();
    selectedContacts.clear();
}

void QBTContactList::ClearResultList(int selector)
{
    (selector == 0 ? m_contacts : m_searchContacts).clear();
}

void QBTContactList::UpdateContacts(const std::vector<ContactItem>& contacts)
{
    m_contacts.insert(m_contacts.end(), contacts.begin(), contacts.end());
}

void QBTContactList::UpdateSearchContacts(const std::vector<ContactItem>& contacts)
{
    m_searchContacts.insert(m_searchContacts.end(), contacts.begin(), contacts.end());
}

void QBTContactList::FlushPendingContacts(const std::vector<ContactItem>& contacts)
{
    m_contacts.insert(m_contacts.end(), contacts.begin(), contacts.end());
}

void QBTContactList::LoadNextPage(const std::wstring& filter, int kind) {}

void QBTContactList::OnContactsBasicInfo(std::wstring text, int value) {}

void QBTContactList::OnDynamicContactList()
{
    m_contacts.clear();
    selectedContacts.clear();
}

void QBTContactList::SortContactLists() {}

void QBTContactList::UpdatePresence(const std::vector<PresenceRecordInfo>& presence) {}

void QBTContactList::UpdatePresence(const std::vector<ContactItem>& presence)
{
    for (const ContactItem& update : presence)
        for (std::vector<ContactItem>* list : {&m_contacts, &m_searchContacts})
            for (ContactItem& contact : *list)
                if (contact.id == update.id)
                    contact.presence = update.presence;
}
