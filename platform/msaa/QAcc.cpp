/*
 * Holds the shared state of the accessibility layer and passes changes in the tree on to its
 * backend. One Registry behind a mutex owns the menu proxies, the init count, the callbacks and a
 * short list of recent events. A notification with a node first goes through Remember, which
 * stores a snapshot, and then to the matching backend call. The mutex is not recursive, so the
 * provider, the joined handler and the backend are called with it released, as they may come back
 * into functions that lock it.
 */
#include "msaa/QAcc.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "bsx/Logging.h"
#include "msaa/QAccBackend.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

// One item of a menu proxy, as a child in the tree. It asks the menu's stub afresh on every
// question, so a rebuilt menu never leaves it pointing at a freed item.
class QAccMenuItemNode : public IQAccNode {
public:
    // The node stands for a position, not for a certain item: after a rebuild it describes
    // whatever is now at that index. The menu owns the node, so the pointer outlives it.
    QAccMenuItemNode(QAccProxyObject* menu, int index) : m_menu(menu), m_index(index) {}

    std::wstring GetAccName() override { return m_menu->GetChildName(m_index); }
    int GetAccRole() override
    {
        IQAccViewMenuItemStub* item = Item();
        if (item && item->IsSeparator())
            return kQAccRoleSeparator;
        if (item && item->IsTitle())
            return kQAccRoleStaticText;
        // Also the answer when the item is gone; GetAccState then reports it invisible.
        return kQAccRoleMenuItem;
    }
    uint32_t GetAccState() override
    {
        IQAccViewMenuItemStub* item = Item();
        if (!item)
            return kQAccStateInvisible;
        // Separators and titles leave here, so they are not reported as focusable, hot or checked.
        if (item->IsSeparator() || item->IsTitle())
            return kQAccStateReadOnly;
        uint32_t state = kQAccStateFocusable;
        if (item->IsDisabled())
            state |= kQAccStateUnavailable;
        // The highlighted item counts as focused, since the highlight is what moves through a
        // menu.
        if (item->IsHot())
            state |= kQAccStateFocused | kQAccStateHotTracked;
        if (item->IsChecked())
            state |= kQAccStateChecked;
        return state;
    }
    int GetAccChildCount() override { return 0; }
    IQAccNode* GetAccChild(int) override { return nullptr; }
    IQAccNode* GetAccParent() override { return m_menu; }
    bool GetAccLocation(RECT& screenRect) override
    {
        // Cleared first, so that a missing item or stub gives an empty rectangle and the result
        // false.
        screenRect = RECT{};
        if (Item() && m_menu->GetStub())
            m_menu->GetStub()->GetItemScreenRect(screenRect, m_index);
        return screenRect.right > screenRect.left && screenRect.bottom > screenRect.top;
    }
    std::wstring GetAccDefaultAction() override { return Choosable() ? L"activate" : L""; }
    // Choosable is true only if the stub exists and gave an item, which is why the stub is used
    // here without a check of its own.
    bool DoAccDefaultAction() override { return Choosable() && m_menu->GetStub()->DoItemDefaultAction(m_index); }
    bool CanDoAccDefaultAction() override { return Choosable(); }

private:
    IQAccViewMenuItemStub* Item() const { return m_menu->GetStub() ? m_menu->GetStub()->GetItem(m_index) : nullptr; }
    bool Choosable() const
    {
        IQAccViewMenuItemStub* item = Item();
        return item && !item->IsSeparator() && !item->IsTitle() && !item->IsDisabled();
    }

    QAccProxyObject* const m_menu;
    const int m_index;
};

namespace {

struct Registry {
    // Guards the members below; take it for the shortest stretch and do not call a QAcc function
    // that locks while holding it.
    std::mutex mutex;
    int initCount = 0;
    uint32_t nextId = 1;
    // Ordered by id, and ids rise with each creation, so walks over the map go from oldest to
    // newest.
    std::map<uint32_t, std::unique_ptr<QAccProxyObject>> proxies;
    QAccTopLevelProvider provider;
    std::wstring appName;
    std::deque<QAccEvent> lastEvents;
    std::function<void()> bridgeJoined;
};

Registry& GetRegistry()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static Registry registry;
    return registry;
}

int RoleForKind(int kind)
{
    return kind == kQAccProxyKindMenu ? kQAccRoleMenuPopup : kQAccRoleClient;
}

void Remember(IQAccNode* node, QAccEvent::Kind kind, uint32_t state = 0, bool on = false, std::wstring text = {},
              int offset = 0)
{
    QAccEvent event;
    event.kind = kind;
    event.state = state;
    event.on = on;
    event.text = std::move(text);
    event.offset = offset;
    if (node) {
        // Asked before the lock is taken, because the node's answers run code outside the
        // registry. Name and role are copied, so a stored event stays readable after its node is
        // gone.
        event.name = node->GetAccName();
        event.role = node->GetAccRole();
    }
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lastEvents.push_back(std::move(event));
    // One entry is added per call, so removing one is enough to stay within the limit.
    if (r.lastEvents.size() > kQAccLastEventsKept)
        r.lastEvents.pop_front();
}

} // namespace

QAccProxyObject::QAccProxyObject(uint32_t id, int kind, IQAccViewMenuStub* stub)
    : m_id(id), m_kind(kind), m_stub(stub), m_role(RoleForKind(kind))
{}

QAccProxyObject::~QAccProxyObject()
{
    // The backend hears of the items before their menu, while the objects still exist. Slots are
    // null for items that nobody has asked for.
    for (const std::unique_ptr<QAccMenuItemNode>& item : m_items)
        if (item)
            qacc::BackendNodeGone(item.get());
    qacc::BackendNodeGone(this);
}

int QAccProxyObject::GetChildCount() const
{
    return m_stub ? m_stub->GetItemCount() : 0;
}

std::wstring QAccProxyObject::GetChildName(int index) const
{
    if (!m_stub)
        return {};
    IQAccViewMenuItemStub* item = m_stub->GetItem(index);
    if (!item)
        return {};
    const wchar_t* name = item->GetName();
    // A null name becomes an empty string, as a std::wstring must not be built from a null
    // pointer.
    return name ? std::wstring(name) : std::wstring();
}

uint32_t QAccProxyObject::GetAccState()
{
    HWND hwnd = m_stub ? m_stub->GetWindow() : nullptr;
    // The menu counts as invisible when it has no stub, when its handle belongs to no top-level
    // window, or when that window is hidden.
    auto* window = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
    return window && window->IsVisible() ? 0 : kQAccStateInvisible;
}

bool QAccProxyObject::GetAccLocation(RECT& screenRect)
{
    screenRect = RECT{};
    if (m_stub)
        m_stub->GetMenuWindowRect(screenRect);
    return screenRect.right > screenRect.left && screenRect.bottom > screenRect.top;
}

// Nodes are made when first asked for and kept by index, so asking again gives the same pointer.
// Trimming also happens here, even when the index asked for turns out to be out of range.
IQAccNode* QAccProxyObject::GetAccChild(int index)
{
    const int count = GetChildCount();
    // Items past a shrunken menu's end are gone.
    while (static_cast<int>(m_items.size()) > count) {
        // Told before the node is freed. With five slots and a count that fell to three, slots 4
        // and 3 are dropped in that order.
        if (m_items.back())
            qacc::BackendNodeGone(m_items.back().get());
        m_items.pop_back();
    }
    if (index < 0 || index >= count)
        return nullptr;
    // New slots start out null. Growing the vector moves the owning pointers, not the nodes, so
    // pointers handed out earlier stay valid.
    if (m_items.size() < static_cast<size_t>(count))
        m_items.resize(static_cast<size_t>(count));
    std::unique_ptr<QAccMenuItemNode>& item = m_items[static_cast<size_t>(index)];
    if (!item)
        item = std::make_unique<QAccMenuItemNode>(this, index);
    return item.get();
}

// Counts its callers: the first one starts the bridge, later ones just raise the count. Each call
// needs a matching QAccTermModule.
bool QAccInitModule()
{
    Registry& r = GetRegistry();
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // Decided under the lock, so that of two threads calling at once only one sees the count
        // become 1; the bridge is then started outside it.
        first = ++r.initCount == 1;
    }
    // Screen readers listen on the accessibility bus: join it when there is one, without waiting
    // for it here. Until then (and without one) the tree keeps names and the last events.
    if (first)
        QAccStartBridgeWhenBusReachable();
    return true;
}

void QAccTermModule()
{
    Registry& r = GetRegistry();
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // A call too many is logged and ignored, which keeps the count from going below zero.
        if (r.initCount == 0) {
            QBT_LOG(2) << "QAccTermModule without QAccInitModule";
            return;
        }
        --r.initCount;
        last = r.initCount == 0;
        // Proxies still held are left to their owners, who destroy them with their views.
        if (last && !r.proxies.empty())
            QBT_LOG(1) << "QAccTermModule, proxies still held: " << static_cast<unsigned long>(r.proxies.size());
    }
    // The last of the paired calls shuts the backend down, with the lock released.
    if (last)
        qacc::BackendShutdown();
}

int QAccGetInitCount()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.initCount;
}

// The registry keeps ownership and the caller gets a plain pointer, to be given back through
// QAccDestroyProxyObject. A null stub gets no proxy.
QAccProxyObject* QAccCreateProxyObject(int kind, IQAccViewMenuStub* stub)
{
    if (!stub)
        return nullptr;
    Registry& r = GetRegistry();
    QAccProxyObject* raw = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        const uint32_t id = r.nextId++;
        auto proxy = std::make_unique<QAccProxyObject>(id, kind, stub);
        raw = proxy.get();
        r.proxies.emplace(id, std::move(proxy));
    }
    // Has to come after the lock's scope, because Remember takes the same mutex and would
    // otherwise wait for itself.
    QAccNotifyTopLevelChanged();
    return raw;
}

void QAccDestroyProxyObject(QAccProxyObject** proxy)
{
    // Takes the address of the caller's pointer so that it can be cleared; a second call with the
    // same variable then ends here.
    if (!proxy || !*proxy)
        return;
    Registry& r = GetRegistry();
    std::unique_ptr<QAccProxyObject> gone;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto it = r.proxies.find((*proxy)->GetId());
        if (it != r.proxies.end()) {
            // Moved out of the map, so that the proxy can no longer be found but lives on until
            // the lock is released.
            gone = std::move(it->second);
            r.proxies.erase(it);
        }
    }
    *proxy = nullptr;
    // Freed outside the lock: its destructor tells the bridge.
    gone.reset();
    QAccNotifyTopLevelChanged();
}

// The lock covers the lookup alone; the pointer returned is good until the proxy is destroyed.
QAccProxyObject* QAccFindProxyObject(uint32_t id)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.proxies.find(id);
    return it == r.proxies.end() ? nullptr : it->second.get();
}

QAccProxyObject* QAccFindProxyObjectForStub(const IQAccViewMenuStub* stub)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Should two proxies share a stub, the one with the lowest id is found.
    for (const auto& [id, proxy] : r.proxies)
        if (proxy->GetStub() == stub)
            return proxy.get();
    return nullptr;
}

QAccProxyObject* QAccFindProxyObjectForWindow(HWND hwnd)
{
    // Without this check a null handle would match a menu that has no window at the moment.
    if (!hwnd)
        return nullptr;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The stub's GetWindow runs under the lock here, so it must not call back into this registry.
    for (const auto& [id, proxy] : r.proxies)
        if (proxy->GetStub() && proxy->GetStub()->GetWindow() == hwnd)
            return proxy.get();
    return nullptr;
}

size_t QAccGetProxyObjectCount()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.proxies.size();
}

// ----- The tree and its events ---------------------------------------------------------------

void QAccSetTopLevelProvider(QAccTopLevelProvider provider)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.provider = std::move(provider);
}

std::vector<IQAccNode*> QAccGetTopLevelNodes()
{
    Registry& r = GetRegistry();
    QAccTopLevelProvider provider;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // A copy, so that the provider can run unlocked and even set another provider meanwhile.
        provider = r.provider;
    }
    std::vector<IQAccNode*> nodes;
    if (provider)
        nodes = provider();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Menu proxies follow the provider's nodes, oldest first.
    for (const auto& [id, proxy] : r.proxies)
        nodes.push_back(proxy.get());
    return nodes;
}

void QAccSetApplicationName(const std::wstring& name)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.appName = name;
}

std::wstring qacc::ApplicationName()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.appName;
}

void QAccSetBridgeJoinedHandler(std::function<void()> handler)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.bridgeJoined = std::move(handler);
}

void qacc::BridgeJoined()
{
    Registry& r = GetRegistry();
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // Copied for the same reason as the provider: the handler may call back here or replace
        // itself.
        handler = r.bridgeJoined;
    }
    if (handler)
        handler();
}

void QAccNodeGone(IQAccNode* node)
{
    if (node)
        qacc::BackendNodeGone(node);
}

void QAccNotifyNameChanged(IQAccNode* node)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::NameChanged);
    qacc::BackendNameChanged(node);
}

// Here state names the bits that changed, and on tells whether they were set or cleared; it is not
// the node's full state.
void QAccNotifyStateChanged(IQAccNode* node, uint32_t state, bool on)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::StateChanged, state, on);
    qacc::BackendStateChanged(node, state, on);
}

void QAccNotifyShowingMayHaveChanged()
{
    // Concerns no single node and leaves no entry among the last events.
    qacc::BackendShowingMayHaveChanged();
}

void QAccNotifyAlert(IQAccNode* node)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::Alert);
    qacc::BackendAlert(node);
}

void QAccNotifyFocus(IQAccNode* node)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::Focus, kQAccStateFocused, true);
    qacc::BackendFocus(node);
}

void QAccNotifyTopLevelChanged()
{
    // Has no node, so the event is stored without asking for a name or role.
    Remember(nullptr, QAccEvent::Kind::TopLevelChanged);
    qacc::BackendTopLevelChanged();
}

void QAccNotifyChildAdded(IQAccNode* parent, IQAccNode* child, int index)
{
    if (!parent || !child)
        return;
    // The event describes the parent: the child's index goes into offset, and on is true for an
    // addition. The child itself is passed to the backend only.
    Remember(parent, QAccEvent::Kind::ChildrenChanged, 0, true, {}, index);
    qacc::BackendChildrenChanged(parent, child, index, true);
}

void QAccNotifyChildRemoved(IQAccNode* parent, IQAccNode* child, int index)
{
    if (!parent || !child)
        return;
    // The same entry as for an addition, with on false.
    Remember(parent, QAccEvent::Kind::ChildrenChanged, 0, false, {}, index);
    qacc::BackendChildrenChanged(parent, child, index, false);
}

void QAccNotifyTextChanged(IQAccNode* node, int offset, const std::wstring& removed, const std::wstring& inserted)
{
    if (!node || (removed.empty() && inserted.empty()))
        return;
    // A password's characters go out as bullets, as it draws them.
    const bool secret = (node->GetAccState() & kQAccStateProtected) != 0;
    const auto shown = [secret](const std::wstring& text) {
        return secret ? std::wstring(text.size(), L'\u2022') : text;
    };
    // The stored event keeps only the inserted text: replacing "ab" by "c" is stored as on with
    // "c", a pure removal as off with an empty text. The backend gets both strings.
    Remember(node, QAccEvent::Kind::TextChanged, 0, !inserted.empty(), shown(inserted), offset);
    qacc::BackendTextChanged(node, offset, shown(removed), shown(inserted));
}

void QAccNotifyCaretMoved(IQAccNode* node, int offset)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::CaretMoved, 0, false, {}, offset);
    qacc::BackendCaretMoved(node, offset);
}

void QAccNotifyValueChanged(IQAccNode* node)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::ValueChanged);
    qacc::BackendValueChanged(node);
}

void QAccNotifyRoleChanged(IQAccNode* node)
{
    if (!node)
        return;
    Remember(node, QAccEvent::Kind::RoleChanged);
    qacc::BackendRoleChanged(node);
}

void QAccNotifyWindowActivated(IQAccNode* window, bool active)
{
    if (!window)
        return;
    Remember(window, QAccEvent::Kind::WindowActivated, kQAccStateActive, active);
    qacc::BackendWindowActivated(window, active);
}

void QAccNotifyActiveDescendantChanged(IQAccNode* node, IQAccNode* child)
{
    if (!node || !child)
        return;
    // Name and role in the event are those of the container; the child's name goes into the text.
    Remember(node, QAccEvent::Kind::ActiveDescendantChanged, 0, true, child->GetAccName());
    qacc::BackendActiveDescendantChanged(node, child);
}

std::vector<QAccEvent> QAccGetLastEvents()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A copy, oldest event first, so the caller can read it without the lock.
    return {r.lastEvents.begin(), r.lastEvents.end()};
}

void QAccClearLastEvents()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lastEvents.clear();
}
