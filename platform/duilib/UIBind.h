#pragma once

// Typed callbacks for a control's notifications. A page binds each control it builds to a member
// (or a callable) of its own, which gets the control typed as it was bound, the notification, or
// nothing:
//
//   DuiLib::OnClick(m_call, this, &Phone::OnCallClick);                   // void OnCallClick()
//   DuiLib::OnClick(key, this, &Phone::OnKeypadClick);                    // void OnKeypadClick(CControlUI*)
//   DuiLib::OnChanged(m_slider, this, &SettingsSpeakerPage::OnVolumeChanged); // (CSliderUI* slider)
//   DuiLib::OnNotifyType(m_topicEdit, DUI_MSGTYPE_RETURN, this, [this] { SetTopicEditing(false); });
//
// The callback sits on the control's OnNotify source, so it goes with the control: a page binds
// the controls of its own tree, which it outlives. It is bound to its owner, so an owner that may
// go before the control drops it with control->OnNotify.RemoveObject(owner). A callback that
// returns bool stops the control's later delegates with false, as any delegate does; one that
// returns nothing lets them run. A null control binds nothing.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "duilib/UIControl.h"
#include "duilib/UIDefine.h"

namespace DuiLib {

namespace bind_detail {

template <class Call>
bool Result(Call&& call)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
        std::forward<Call>(call)();
        return true;
    } else {
        return static_cast<bool>(std::forward<Call>(call)());
    }
}

// Calls fn with what it takes: the control, the notification or nothing (a member function of the
// owner with the same choice).
template <class F, class O, class C>
bool Invoke(const F& fn, O* owner, C* control, const TNotifyUI& msg)
{
    if constexpr (std::is_member_function_pointer_v<F>) {
        if constexpr (std::is_invocable_v<const F&, O*, C*>)
            return Result([&] { return std::invoke(fn, owner, control); });
        else if constexpr (std::is_invocable_v<const F&, O*, const TNotifyUI&>)
            return Result([&] { return std::invoke(fn, owner, msg); });
        else {
            static_assert(std::is_invocable_v<const F&, O*>,
                          "a callback takes the control, the notification or nothing");
            return Result([&] { return std::invoke(fn, owner); });
        }
    } else if constexpr (std::is_invocable_v<const F&, C*>) {
        return Result([&] { return fn(control); });
    } else if constexpr (std::is_invocable_v<const F&, const TNotifyUI&>) {
        return Result([&] { return fn(msg); });
    } else {
        static_assert(std::is_invocable_v<const F&>, "a callback takes the control, the notification or nothing");
        return Result([&] { return fn(); });
    }
}

template <class C, class O, class F>
void Bind(C* control, std::initializer_list<const wchar_t*> types, O* owner, F fn)
{
    if (!control)
        return;
    // Shared: the source copies its delegates for each dispatch.
    auto kinds = std::make_shared<const std::vector<std::wstring>>(types.begin(), types.end());
    control->OnNotify +=
        CDelegate(static_cast<const void*>(owner), [control, owner, fn = std::move(fn), kinds](void* p) {
            const auto* msg = static_cast<const TNotifyUI*>(p);
            if (!msg || std::find(kinds->begin(), kinds->end(), msg->sType) == kinds->end())
                return true;
            return Invoke(fn, owner, control, *msg);
        });
}

} // namespace bind_detail

// The control's notifications of one type (DUI_MSGTYPE_RETURN, DUI_MSGTYPE_ITEMCLICK, ...).
template <class C, class O, class F>
void OnNotifyType(C* control, const wchar_t* type, O* owner, F fn)
{
    bind_detail::Bind(control, {type}, owner, std::move(fn));
}

// A tap (or a reader's press) on the control.
template <class C, class O, class F>
void OnClick(C* control, O* owner, F fn)
{
    bind_detail::Bind(control, {DUI_MSGTYPE_CLICK}, owner, std::move(fn));
}

// The control's value changed: a slider's position, an edit's text, an option's or a check box's
// selection (each control sends the one of its kind).
template <class C, class O, class F>
void OnChanged(C* control, O* owner, F fn)
{
    bind_detail::Bind(control, {DUI_MSGTYPE_VALUECHANGED, DUI_MSGTYPE_TEXTCHANGED, DUI_MSGTYPE_SELECTCHANGED}, owner,
                      std::move(fn));
}

} // namespace DuiLib
