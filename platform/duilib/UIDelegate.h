#pragma once

// Handlers bound to a control's sources: "control->OnNotify += MakeDelegate(this, &Page::OnClick)".
// A handler takes one pointer (TNotifyUI* for notify sources, TEventUI* for event sources) and
// returns bool; on an event source, false stops the control's own handling of the event.

#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace DuiLib {

class CDelegate {
public:
    CDelegate() = default;

    // A member function of an object; the argument type is the pointer the source passes.
    template <class O, class T, class P>
    CDelegate(O* object, bool (T::*fn)(P*))
        : m_object(static_cast<T*>(object))
        , m_call([obj = static_cast<T*>(object), fn](void* p) { return (obj->*fn)(static_cast<P*>(p)); })
    {
        static_assert(sizeof(fn) <= sizeof(m_key));
        std::memcpy(m_key, &fn, sizeof(fn));
    }

    // A free function.
    template <class P>
    explicit CDelegate(bool (*fn)(P*)) : m_call([fn](void* p) { return fn(static_cast<P*>(p)); })
    {
        std::memcpy(m_key, &fn, sizeof(fn));
    }

    // Any callable; such a delegate can only be removed by clearing the source.
    explicit CDelegate(std::function<bool(void*)> fn) : m_call(std::move(fn)), m_anonymous(true) {}

    // Any callable of an object: removed with the object's other delegates (RemoveObject).
    CDelegate(const void* object, std::function<bool(void*)> fn)
        : m_object(object), m_call(std::move(fn)), m_anonymous(true)
    {}

    bool operator()(void* param) const { return m_call ? m_call(param) : true; }
    [[nodiscard]] bool IsEmpty() const { return !m_call; }
    [[nodiscard]] const void* GetObject() const { return m_object; }

    bool operator==(const CDelegate& other) const
    {
        return !m_anonymous && !other.m_anonymous && m_object == other.m_object &&
               std::memcmp(m_key, other.m_key, sizeof(m_key)) == 0;
    }

private:
    const void* m_object = nullptr;
    std::function<bool(void*)> m_call;
    unsigned char m_key[2 * sizeof(void*)] = {};
    bool m_anonymous = false;
};

template <class O, class T, class P>
CDelegate MakeDelegate(O* object, bool (T::*fn)(P*))
{
    return CDelegate(object, fn);
}

template <class P>
CDelegate MakeDelegate(bool (*fn)(P*))
{
    return CDelegate(fn);
}

namespace delegate_detail {
template <class P>
std::function<bool(void*)> TypedCall(std::function<bool(P*)> fn)
{
    return [fn = std::move(fn)](void* p) { return fn(static_cast<P*>(p)); };
}
} // namespace delegate_detail

// A callable of an object that takes the source's pointer typed, for a handler that needs more
// than the pointer: "layout->OnEvent += MakeDelegate(this, [this, i](TEventUI* e) { return On(i, e); })".
// It is removed with the object's other delegates (RemoveObject).
template <class O, class F>
requires(!std::is_member_function_pointer_v<F>) CDelegate MakeDelegate(O* object, F fn)
{
    return CDelegate(static_cast<const void*>(object), delegate_detail::TypedCall(std::function{std::move(fn)}));
}

// A list of delegates. Calling it runs them in order and stops at the first that returns false;
// delegates added or removed by a running handler take effect for the next call.
class CEventSource {
public:
    CEventSource& operator+=(const CDelegate& d)
    {
        if (!d.IsEmpty())
            m_delegates.push_back(d);
        return *this;
    }
    CEventSource& operator-=(const CDelegate& d)
    {
        for (auto it = m_delegates.begin(); it != m_delegates.end(); ++it) {
            if (*it == d) {
                m_delegates.erase(it);
                break;
            }
        }
        return *this;
    }
    // Drops every delegate bound to an object (for observers going away).
    void RemoveObject(const void* object)
    {
        std::erase_if(m_delegates, [object](const CDelegate& d) { return d.GetObject() == object; });
    }
    void Clear() { m_delegates.clear(); }
    [[nodiscard]] bool IsEmpty() const { return m_delegates.empty(); }
    explicit operator bool() const { return !m_delegates.empty(); }

    bool operator()(void* param) const
    {
        if (m_delegates.empty())
            return true;
        const std::vector<CDelegate> snapshot = m_delegates;
        for (const CDelegate& d : snapshot) {
            if (!d(param))
                return false;
        }
        return true;
    }

private:
    std::vector<CDelegate> m_delegates;
};

} // namespace DuiLib
