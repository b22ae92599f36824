#pragma once

// The room's view of the directory: the contacts of the account (room systems first, then the
// two short front lists the room announces by id, then people), loaded 30 at a time; the results
// of a directory search; the contacts ticked for a meeting; and their presence. The meet-now and
// phone pages read the lists and page through them; the event sink feeds them. Every change from
// the room posts notification ContactsChanged (a = 1 for presence only, else 0). UI thread only.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the phone page's contact list: a contact's extension (first row) or a further number.
struct PhoneContactEntry {
    bool firstRow{false};
    std::wstring name;
    std::wstring number;
    std::string contactId;
};

class QBTContactList : public Bsx::CTimerProc {
public:
    static constexpr int kPageCount = 30;
    static constexpr uint32_t kFlushDelayMs = 1500;

    static QBTContactList* GetInstance();
    static void DestroyInstance();
    ~QBTContactList() override;

    // ----- Search text
    void SetSearchKey(const Bsx::CStringT& text);
    [[nodiscard]] Bsx::CStringT GetSearchKey() const { return m_searchText; }
    void ClearSearchKey();
    // Whether results the room sends for this filter belong to the search now shown; results of
    // an earlier search text are dropped (they would mix two searches in one list).
    [[nodiscard]] bool IsCurrentSearch(const std::wstring& filter) const;

    // ----- Requests (through the controller; answers arrive as events)
    // The first page (nextPage false) or the next one of the directory or of a search. True when
    // a page was asked for; false when every contact (or result) is already in.
    bool LoadNextPage(int phoneFlag, const Bsx::CStringT& text, bool nextPage);
    bool LoadNextSearchPage(bool nextPage, int phoneFlag, const Bsx::CStringT& text);
    // Refreshes the presence of the contacts around the visible rows.
    void QueryContacts(int offset, int count);

    // ----- The room's answers
    void FlushPendingContacts(const std::vector<ContactItem>& batch);
    void OnDynamicContactList();
    // Search results of the first kind (A) and of the second kind (B).
    void UpdateSearchContacts(const std::vector<ContactItem>& batch);
    void UpdateContacts(const std::vector<ContactItem>& batch);
    void OnContactsBasicInfo(std::wstring id, bool idle);
    void ClearResultList(bool idle);
    void SortContactLists();
    void UpdatePresence(const std::vector<ContactItem>& batch);
    void OnTimer(uintptr_t id) override;

    // ----- Selection and meetings
    void ToggleSelectedContact(const ContactItem& contact, bool selected);
    void ClearSelection() { selectedContacts.clear(); }
    void ClearAllContacts();
    // True when a start went out to the room; false when nothing could be sent (no service) or
    // the room refused it at once, so no answer will ever come.
    [[nodiscard]] bool StartMeetingWithSelected();
    void InviteSelectedContacts();

    // ----- What the pages show
    void GetVisibleContacts(std::vector<PhoneContactEntry>& rows) const;
    [[nodiscard]] static Bsx::CStringT GetPresenceText(const ContactItem& contact);
    [[nodiscard]] static uint32_t GetPresenceColor(const ContactItem& contact);
    [[nodiscard]] static Bsx::CStringT GetPresenceIcon(const ContactItem& contact);
    // The front list for the current call state (the meeting's while a meeting runs).
    [[nodiscard]] const std::vector<ContactItem>& FrontList() const;

    [[nodiscard]] const std::vector<ContactItem>& GetContacts() const { return m_contacts; }
    // The search results the pages show while a search is active.
    [[nodiscard]] const std::vector<ContactItem>& GetSearchContacts() const { return m_shownResults; }
    [[nodiscard]] const std::vector<ContactItem>& GetPresenceBatch() const { return m_presenceBatch; }

    // Written directly by the event sink; read by the pages.
    int32_t groupCount{0};
    int32_t roomCount{0};
    int32_t contactCount{0};
    bool directoryReset{false};
    int32_t fullListTotal{0}; // search total B
    int32_t searchTotal{0};   // search total A
    bool nextPageMode{false};
    bool searchActive{false};
    bool frontMerged{false};
    std::vector<ContactItem> selectedContacts;

private:
    QBTContactList() = default;

    void BuildShownResults(bool includeB);
    void Post(int a);
    std::vector<ContactItem>& FrontListOf(bool idle) { return idle ? m_idleFront : m_meetingFront; }

    Bsx::CStringT m_className{L"QBTContactList"};
    Bsx::CStringT m_searchText;
    std::vector<ContactItem> m_contacts;
    std::vector<ContactItem> m_shownResults;
    std::vector<ContactItem> m_idleFront;
    std::vector<ContactItem> m_meetingFront;
    std::vector<ContactItem> m_resultsA;
    std::vector<ContactItem> m_resultsB;
    std::vector<ContactItem> m_presenceBatch;
    uintptr_t m_timerId{0};
};
