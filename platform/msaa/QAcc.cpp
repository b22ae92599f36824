#include "msaa/QAcc.h"

#include <map>
#include <memory>
#include <mutex>

#include "bsx/Logging.h"

namespace {

struct Registry {
    std::mutex mutex;
    int initCount = 0;
    uint32_t nextId = 1;
    std::map<uint32_t, std::unique_ptr<QAccProxyObject>> proxies;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

int RoleForKind(int kind)
{
    return kind == kQAccProxyKindMenu ? kQAccRoleMenuPopup : kQAccRoleClient;
}

} // namespace

QAccProxyObject::QAccProxyObject(uint32_t id, int kind, IQAccViewMenuStub* stub)
    : m_id(id), m_kind(kind), m_stub(stub), m_role(RoleForKind(kind))
{}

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
    return name ? std::wstring(name) : std::wstring();
}

bool QAccInitModule()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.initCount;
    return true;
}

void QAccTermModule()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.initCount == 0) {
        QBT_LOG(2) << "QAccTermModule without QAccInitModule";
        return;
    }
    --r.initCount;
    // Proxies still held are left to their owners, who destroy them with their views.
    if (r.initCount == 0 && !r.proxies.empty())
        QBT_LOG(1) << "QAccTermModule, proxies still held: " << static_cast<unsigned long>(r.proxies.size());
}

int QAccGetInitCount()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.initCount;
}

QAccProxyObject* QAccCreateProxyObject(int kind, IQAccViewMenuStub* stub)
{
    if (!stub)
        return nullptr;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const uint32_t id = r.nextId++;
    auto proxy = std::make_unique<QAccProxyObject>(id, kind, stub);
    QAccProxyObject* raw = proxy.get();
    r.proxies.emplace(id, std::move(proxy));
    return raw;
}

void QAccDestroyProxyObject(QAccProxyObject** proxy)
{
    if (!proxy || !*proxy)
        return;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.proxies.erase((*proxy)->GetId());
    *proxy = nullptr;
}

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
    for (const auto& [id, proxy] : r.proxies)
        if (proxy->GetStub() == stub)
            return proxy.get();
    return nullptr;
}

size_t QAccGetProxyObjectCount()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.proxies.size();
}
