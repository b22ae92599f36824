/*
 * Checks that an accessibility proxy made for a menu stub has the role of its kind, reads its
 * children through the stub, and can be found by id or by stub until it is destroyed. Item and
 * Menu are small stubs with mostly fixed answers. Initialisation is counted, so the test ends its
 * own QAccInitModule with one QAccTermModule.
 */
#include "msaa/QAcc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Item : public IQAccViewMenuItemStub {
public:
    explicit Item(std::wstring text) : m_text(std::move(text)) {}
    // An empty name falls back to the item's text, so SetName(nullptr) brings the text back. The
    // pointer holds only until the string changes.
    const wchar_t* GetName() override { return m_name.empty() ? m_text.c_str() : m_name.c_str(); }
    bool IsDisabled() override { return false; }
    bool IsSeparator() override { return false; }
    bool IsTitle() override { return false; }
    bool IsHot() override { return false; }
    bool IsChecked() override { return false; }
    uint32_t GetAccFlag() override { return 0; }
    void SetName(const wchar_t* name) override { m_name = name ? name : L""; }

private:
    std::wstring m_text;
    std::wstring m_name;
};

class Menu : public IQAccViewMenuStub {
public:
    int GetItemCount() override { return static_cast<int>(m_items.size()); }
    IQAccViewMenuItemStub* GetItem(int i) override
    {
        // The range is checked before the cast, which would turn -1 into a huge index. The pointer
        // refers into m_items and ends with any reallocation.
        return i >= 0 && i < GetItemCount() ? &m_items[static_cast<size_t>(i)] : nullptr;
    }
    HWND GetWindow() override { return nullptr; }
    int GetHotItemIndex() override { return -1; }
    void GetMenuWindowRect(RECT&) override {}
    void GetItemScreenRect(RECT&, int) override {}

    std::vector<Item> m_items{Item(L"Copy"), Item(L"Paste")};
};

TEST(QAcc, ProxiesHoldNameAndRoleAndCanBeFound)
{
    EXPECT_TRUE(QAccInitModule());
    // Taken after the init above, so one term must bring it down by exactly one.
    const int count = QAccGetInitCount();
    Menu menu;
    QAccProxyObject* proxy = QAccCreateProxyObject(kQAccProxyKindMenu, &menu);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetRole(), kQAccRoleMenuPopup);
    proxy->SetName(L"Participant menu");
    EXPECT_EQ(QAccFindProxyObject(proxy->GetId()), proxy);
    EXPECT_EQ(QAccFindProxyObjectForStub(&menu), proxy);
    EXPECT_EQ(proxy->GetChildCount(), 2);
    // Renaming after the proxy exists shows that it asks the menu each time and keeps no copy of
    // the names.
    menu.m_items[1].SetName(L"Paste here");
    EXPECT_EQ(proxy->GetChildName(1), L"Paste here");
    EXPECT_EQ(proxy->GetChildName(5), L"");

    // Saved now because destroying the proxy clears the pointer.
    const uint32_t id = proxy->GetId();
    QAccDestroyProxyObject(&proxy);
    EXPECT_EQ(proxy, nullptr);
    EXPECT_EQ(QAccFindProxyObject(id), nullptr);
    QAccDestroyProxyObject(&proxy); // destroying a cleared pointer is harmless
    EXPECT_EQ(QAccCreateProxyObject(kQAccProxyKindMenu, nullptr), nullptr);

    QAccTermModule();
    EXPECT_EQ(QAccGetInitCount(), count - 1);
}

} // namespace
