#include "ProgramReader.h"

#if QBT_HAVE_ATSPI_READER

#include <atspi/atspi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#if defined(QBT_SANITIZE_ADDRESS)
// The accessibility library keeps a name now and then while it dispatches an event inside a
// property read; glib has no frame pointers, so the leak checker sees that allocation only with
// the slow unwinder, and only then can it be told apart from a leak of ours.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libatspi.so\n";
}
#endif

// A named namespace: the other reader of this test program has helpers of the same names.
namespace programreader {

struct Heard {
    std::vector<std::string> focused; // names of the objects that took the focus
    std::vector<std::string> focusedRoles;
    std::vector<std::string> inserted; // texts inserted into entries
    std::vector<std::string> told;     // "showing 0 Sign In", "selected 1 Join", "name E-mail address",
                                       // "insert 2 n", "caret 3": state, name and text events in order
};

GMainLoop* g_readerLoop = nullptr;

std::string NameOf(AtspiAccessible* object)
{
    gchar* name = atspi_accessible_get_name(object, nullptr);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

AtspiRole RoleOf(AtspiAccessible* object)
{
    return atspi_accessible_get_role(object, nullptr);
}

std::string RoleName(AtspiAccessible* object)
{
    gchar* role = atspi_accessible_get_role_name(object, nullptr);
    std::string text = role ? role : "";
    g_free(role);
    return text;
}

bool HasState(AtspiAccessible* object, AtspiStateType state)
{
    // Asked afresh: a state the program changed without an event is not in the cache.
    atspi_accessible_clear_cache(object);
    AtspiStateSet* set = atspi_accessible_get_state_set(object);
    const bool has = set && atspi_state_set_contains(set, state);
    if (set)
        g_object_unref(set);
    return has;
}

// Serves the loop for up to ms (events come in meanwhile): a bounded wait.
void Serve(guint ms)
{
    const guint id = g_timeout_add(
        ms,
        [](gpointer) -> gboolean {
            g_main_loop_quit(g_readerLoop);
            return G_SOURCE_REMOVE;
        },
        nullptr);
    g_main_loop_run(g_readerLoop);
    if (GSource* source = g_main_context_find_source_by_id(nullptr, id))
        g_source_destroy(source);
}

// Waits up to ms for what to hold, asking again every 100 ms.
bool WaitFor(const std::function<bool()>& what, int ms)
{
    for (int waited = 0;; waited += 100) {
        if (what())
            return true;
        if (waited >= ms)
            return false;
        Serve(100);
    }
}

// Every showing object below root, depth first (references held; free with Release).
void Showing(AtspiAccessible* root, std::vector<AtspiAccessible*>& out, int depth = 0)
{
    const gint count = atspi_accessible_get_child_count(root, nullptr);
    for (gint i = 0; i < count && i < 400; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(root, i, nullptr);
        if (!child)
            continue;
        if (!HasState(child, ATSPI_STATE_SHOWING) || depth > 30) {
            g_object_unref(child);
            continue;
        }
        out.push_back(child);
        Showing(child, out, depth + 1);
    }
}

void Release(std::vector<AtspiAccessible*>& objects)
{
    for (AtspiAccessible* o : objects)
        g_object_unref(o);
    objects.clear();
}

std::string ActionName(AtspiAccessible* object)
{
    AtspiAction* action = atspi_accessible_get_action_iface(object);
    if (!action)
        return {};
    std::string text;
    if (atspi_action_get_n_actions(action, nullptr) > 0) {
        gchar* name = atspi_action_get_action_name(action, 0, nullptr);
        text = name ? name : "";
        g_free(name);
    }
    g_object_unref(action);
    return text;
}

bool Press(AtspiAccessible* object)
{
    AtspiAction* action = atspi_accessible_get_action_iface(object);
    if (!action)
        return false;
    const bool done = atspi_action_do_action(action, 0, nullptr);
    g_object_unref(action);
    return done;
}

std::string TextOf(AtspiAccessible* object)
{
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text)
        return {};
    gchar* content = atspi_text_get_text(text, 0, -1, nullptr);
    std::string result = content ? content : "";
    g_free(content);
    g_object_unref(text);
    return result;
}

bool IsFingerRole(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_SLIDER:
    case ATSPI_ROLE_PAGE_TAB:
        return true;
    default:
        return false;
    }
}

class Reader {
public:
    Reader(AtspiAccessible* app, ProgramReading& reading) : m_app(app), m_reading(reading) {}

    void Problem(const std::string& text) { m_reading.problems.push_back(text); }
    void Step(const std::string& text) { m_reading.steps.push_back(text); }

    std::vector<std::string> PageProblems(const std::string& page, const std::string& secret, int& controls)
    {
        std::vector<std::string> found;
        std::vector<AtspiAccessible*> objects = Now();
        controls = 0;
        for (AtspiAccessible* o : objects) {
            const AtspiRole role = RoleOf(o);
            if (!IsFingerRole(role))
                continue;
            ++controls;
            const std::string name = NameOf(o);
            if (name.empty())
                found.push_back(page + ": a " + RoleName(o) + " without a name");
            // Keys and buttons that show a symbol are spoken by what they do.
            for (const char* glyph : {"\u21E7", "\u232B", "\u21B5", "\u2328", "?"})
                if (name == glyph)
                    found.push_back(page + ": a " + RoleName(o) + " is named only by its symbol " + name);
            if (ActionName(o).empty())
                found.push_back(page + ": the " + RoleName(o) + " \"" + name + "\" has no action");
            if (role == ATSPI_ROLE_PASSWORD_TEXT && !secret.empty() &&
                (TextOf(o).find(secret) != std::string::npos || name.find(secret) != std::string::npos))
                found.push_back(page + ": the password's content is exposed");
        }
        if (controls == 0)
            found.push_back(page + ": no control a finger can use is in the tree");
        Release(objects);
        return found;
    }

    // The showing objects of the program now.
    std::vector<AtspiAccessible*> Now()
    {
        atspi_accessible_clear_cache(m_app);
        std::vector<AtspiAccessible*> objects;
        Showing(m_app, objects);
        return objects;
    }

    // The first showing object of the role (and name, when one is given); null when none.
    AtspiAccessible* Find(AtspiRole role, const std::string& name = {})
    {
        std::vector<AtspiAccessible*> objects = Now();
        AtspiAccessible* found = nullptr;
        for (AtspiAccessible* o : objects)
            if (!found && RoleOf(o) == role && (name.empty() || NameOf(o) == name))
                found = static_cast<AtspiAccessible*>(g_object_ref(o));
        Release(objects);
        return found;
    }

    AtspiAccessible* WaitForObject(AtspiRole role, const std::string& name, int ms)
    {
        AtspiAccessible* found = nullptr;
        (void)WaitFor([&] { return (found = Find(role, name)) != nullptr; }, ms);
        return found;
    }

    // Every control a finger can use on the page has a name and an action; a password's text
    // and name never hold what was typed into it. A list being built anew (the meeting list at
    // its tab) may show a row for a moment before it is whole: the page is read again until it is
    // whole or two seconds have gone, and what the last reading found counts.
    void CheckPage(const std::string& page, const std::string& secret = {})
    {
        std::vector<std::string> found;
        int controls = 0;
        (void)WaitFor(
            [&] {
                found = PageProblems(page, secret, controls);
                return found.empty();
            },
            2000);
        for (const std::string& problem : found)
            Problem(problem);
        Step(page + ": " + std::to_string(controls) + " controls read");
    }

    AtspiAccessible* const m_app;
    ProgramReading& m_reading;
};

void OnEvent(AtspiEvent* event, void* data)
{
    auto* heard = static_cast<Heard*>(data);
    const std::string type = event->type ? event->type : "";
    if (type.rfind("object:state-changed:focused", 0) == 0 && event->detail1 == 1) {
        heard->focused.push_back(NameOf(event->source));
        heard->focusedRoles.push_back(RoleName(event->source));
    } else if (type.rfind("object:text-changed:insert", 0) == 0 && G_VALUE_HOLDS_STRING(&event->any_data)) {
        const gchar* text = g_value_get_string(&event->any_data);
        heard->inserted.emplace_back(text ? text : "");
        heard->told.push_back("insert " + std::to_string(event->detail1) + " " + (text ? text : ""));
    } else if (type.rfind("object:state-changed:", 0) == 0) {
        heard->told.push_back(type.substr(21) + " " + std::to_string(event->detail1) + " " + NameOf(event->source));
    } else if (type.rfind("object:property-change:accessible-name", 0) == 0) {
        heard->told.push_back("name " + NameOf(event->source));
    } else if (type.rfind("object:text-caret-moved", 0) == 0) {
        heard->told.push_back("caret " + std::to_string(event->detail1));
    }
    // The library hands each listener a copy of the event, which the listener frees.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

bool Contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

constexpr const char* kListened[] = {"object:state-changed:focused",  "object:state-changed:showing",
                                     "object:state-changed:selected", "object:text-changed:insert",
                                     "object:text-caret-moved",       "object:property-change:accessible-name"};

// Presses the showing push buttons named by keys, one after the other, as a reader presses
// the on-screen keyboard's keys; false when one is not there.
bool PressKeys(Reader& r, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) {
        AtspiAccessible* button = r.WaitForObject(ATSPI_ROLE_PUSH_BUTTON, key, 3000);
        if (!button)
            return false;
        const bool pressed = Press(button);
        g_object_unref(button);
        if (!pressed)
            return false;
        Serve(50);
    }
    return true;
}

// Waits for a focus event after the first `after` ones; its index, -1 when none came.
int WaitForFocus(const Heard& heard, size_t after, int ms)
{
    if (WaitFor([&] { return heard.focused.size() > after; }, ms))
        return static_cast<int>(heard.focused.size()) - 1;
    return -1;
}

// A control a reader can land on.
bool IsControlRoleName(const std::string& role)
{
    return role == "push button" || role == "page tab" || role == "list item" || role == "entry" ||
           role == "check box" || role == "radio button";
}

// Presses the named control by its action, checked one by one: it shows, has a name and an action,
// and the action is taken. False (with a problem said) otherwise.
bool PressNamed(Reader& r, AtspiRole role, const std::string& name, const std::string& where)
{
    AtspiAccessible* object = r.WaitForObject(role, name, 5000);
    if (!object) {
        r.Problem(where + ": no showing \"" + name + "\"");
        return false;
    }
    const bool named = !ActionName(object).empty();
    if (!named)
        r.Problem(where + ": \"" + name + "\" has no action");
    const bool pressed = named && Press(object);
    if (named && !pressed)
        r.Problem(where + ": \"" + name + "\" refuses its action");
    g_object_unref(object);
    return pressed;
}

// A code the room refuses (expired), typed on the on-screen keyboard: the reader lands on the
// line that says why, spoken by its text; the keyboard goes, and the code area brings it back.
void ReadARefusedCode(Reader& r, Heard& heard)
{
    const size_t before = heard.focused.size();
    if (!PressKeys(r, {"e", "x", "p", "i", "r", "e"})) {
        r.Problem("the on-screen keyboard's letters cannot be pressed for the pairing code");
        return;
    }
    const bool landed = WaitFor(
        [&] {
            for (size_t i = before; i < heard.focused.size(); ++i)
                if (heard.focusedRoles[i] == "label" && heard.focused[i].find("expired") != std::string::npos)
                    return true;
            return false;
        },
        5000);
    if (!landed) {
        std::string got;
        for (size_t i = before; i < heard.focused.size(); ++i)
            got += " [" + heard.focusedRoles[i] + " \"" + heard.focused[i] + "\"]";
        r.Problem("after an expired code the reader does not land on the line that says so; focus went to:" + got);
    }
    r.Step("an expired code: the focus on \"" + (heard.focused.empty() ? "" : heard.focused.back()) + "\"");
    if (AtspiAccessible* shift = r.Find(ATSPI_ROLE_PUSH_BUTTON, "Shift")) {
        r.Problem("the on-screen keyboard stays after a refused code");
        g_object_unref(shift);
    }
    if (!PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, "Enter the pairing code", "after a refused code"))
        return;
    AtspiAccessible* shift = r.WaitForObject(ATSPI_ROLE_PUSH_BUTTON, "Shift", 5000);
    if (!shift)
        r.Problem("after a refused code, pressing the code area does not bring the keyboard back");
    else
        g_object_unref(shift);
    (void)PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, "Hide keyboard", "after a refused code");
}

// A ringing invitation, when one came: declined, and the reader lands on the page under it.
void DeclineARingingInvitation(Reader& r, Heard& heard)
{
    AtspiAccessible* decline = r.Find(ATSPI_ROLE_PUSH_BUTTON, "Decline");
    if (!decline)
        return;
    g_object_unref(decline);
    const size_t before = heard.focused.size();
    if (!PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, "Decline", "an invitation"))
        return;
    const int at = WaitForFocus(heard, before, 5000);
    if (at < 0 || !IsControlRoleName(heard.focusedRoles[static_cast<size_t>(at)]))
        r.Problem("after a declined invitation the focus goes to no control");
    else
        r.Step("an invitation declined: the focus on \"" + heard.focused[static_cast<size_t>(at)] + "\"");
}

// From the sign-in page to the home: the room list and the mode question each take the focus
// when they come, a room row is chosen by its action, the home's tabs are page tabs with the
// current one selected, and the meeting list's refresh mark is pressed by its action.
void ReadSignInToHome(Reader& r, Heard& heard, AtspiAccessible* entry, AtspiAccessible* password)
{
    for (auto [object, text] : {std::pair{entry, "room-admin@example.invalid"}, {password, "sim-test-password"}}) {
        AtspiEditableText* edit = atspi_accessible_get_editable_text_iface(object);
        if (edit) {
            (void)atspi_editable_text_set_text_contents(edit, text, nullptr);
            g_object_unref(edit);
        }
    }
    if (AtspiAccessible* hide = r.Find(ATSPI_ROLE_PUSH_BUTTON, "Hide keyboard")) {
        (void)Press(hide);
        g_object_unref(hide);
    }
    size_t before = heard.focused.size();
    if (!PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, "Sign In", "the sign-in page"))
        return;
    AtspiAccessible* row = r.WaitForObject(ATSPI_ROLE_LIST_ITEM, {}, 10000);
    if (!row) {
        r.Problem("the room list never shows after signing in");
        return;
    }
    DeclineARingingInvitation(r, heard);
    // The dialogs of the sign-in (their titles take the focus meanwhile) go, and the list's page
    // has it.
    if (!WaitFor([&] { return heard.focused.size() > before && IsControlRoleName(heard.focusedRoles.back()); }, 5000))
        r.Problem("the room list takes no focus when it comes");
    else
        r.Step("the room list: the focus on \"" + heard.focused.back() + "\"");
    before = heard.focused.size();
    if (!Press(row))
        r.Problem("a room row refuses its action");
    g_object_unref(row);
    // The room chosen: the mode question first (the focus on its first answer), then the home.
    bool askedMode = false;
    const bool home = WaitFor(
        [&] {
            DeclineARingingInvitation(r, heard);
            if (AtspiAccessible* tab = r.Find(ATSPI_ROLE_PAGE_TAB)) {
                g_object_unref(tab);
                return true;
            }
            if (!askedMode && heard.focused.size() > before && heard.focusedRoles.back() == "push button" &&
                heard.focused.back() != "Add Room" && heard.focused.back() != "Sign Out") {
                askedMode = true;
                r.Step("the mode question: the focus on \"" + heard.focused.back() + "\"");
                (void)PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, heard.focused.back(), "the mode question");
            }
            return false;
        },
        20000);
    if (!home) {
        r.Problem("choosing a room by its row's action never reaches the home page");
        return;
    }
    if (!askedMode)
        r.Problem("the mode question took no focus (or never came)");
    (void)WaitFor([&] { return !heard.focusedRoles.empty() && heard.focusedRoles.back() == "page tab"; }, 3000);
    if (heard.focusedRoles.empty() || heard.focusedRoles.back() != "page tab")
        r.Problem("the home page takes no focus on a tab when it comes");
    AtspiAccessible* selected = nullptr;
    std::vector<AtspiAccessible*> objects = r.Now();
    for (AtspiAccessible* o : objects)
        if (!selected && RoleOf(o) == ATSPI_ROLE_PAGE_TAB && HasState(o, ATSPI_STATE_SELECTED))
            selected = static_cast<AtspiAccessible*>(g_object_ref(o));
    Release(objects);
    if (!selected)
        r.Problem("no tab of the home page is selected");
    else
        g_object_unref(selected);
    r.CheckPage("the home page");
    const size_t told = heard.told.size();
    if (!PressNamed(r, ATSPI_ROLE_PAGE_TAB, "Meetings", "the home page"))
        return;
    if (!WaitFor(
            [&] {
                return std::find(heard.told.begin() + static_cast<long>(told), heard.told.end(),
                                 "selected 1 Meetings") != heard.told.end();
            },
            3000))
        r.Problem("switching to the Meetings tab tells no selection");
    // The meeting list, then its refresh mark by its action as a finger taps it (the list is
    // built anew then).
    r.CheckPage("the meeting list");
    AtspiAccessible* mark = nullptr;
    (void)WaitFor(
        [&] {
            std::vector<AtspiAccessible*> now = r.Now();
            for (AtspiAccessible* o : now)
                if (!mark && NameOf(o) == "Refresh")
                    mark = static_cast<AtspiAccessible*>(g_object_ref(o));
            Release(now);
            return mark != nullptr;
        },
        3000);
    if (!mark) {
        r.Problem("the meeting list shows no refresh mark named \"Refresh\"");
        return;
    }
    if (ActionName(mark).empty() || !Press(mark))
        r.Problem("the meeting list's refresh mark has no action a reader can take");
    else
        r.Step("the meeting list's refresh mark pressed by its action");
    g_object_unref(mark);
}

void Read(AtspiAccessible* app, ProgramReading& reading)
{
    Reader r(app, reading);
    Heard heard;
    AtspiEventListener* listener = atspi_event_listener_new(OnEvent, &heard, nullptr);
    for (const char* type : kListened)
        (void)atspi_event_listener_register(listener, type, nullptr);

    // The first page is in the tree before any key, and its window is active.
    AtspiAccessible* frame = nullptr;
    if (!WaitFor(
            [&] {
                frame = r.Find(ATSPI_ROLE_FRAME);
                const bool active = frame && HasState(frame, ATSPI_STATE_ACTIVE);
                if (frame && !active) {
                    g_object_unref(frame);
                    frame = nullptr;
                }
                return active;
            },
            10000))
        r.Problem("the main window never becomes active");
    AtspiAccessible* signIn = r.WaitForObject(ATSPI_ROLE_PUSH_BUTTON, "Sign In", 10000);
    if (!signIn) {
        r.Problem("the pairing page never shows its \"Sign In\" button");
        return;
    }
    r.CheckPage("the pairing page");
    // Before any key a control of the first page has the focus: a reader starts from it (its
    // "where am I" finds it) instead of from nothing.
    AtspiAccessible* first = nullptr;
    (void)WaitFor(
        [&] {
            std::vector<AtspiAccessible*> now = r.Now();
            for (AtspiAccessible* o : now)
                if (!first && IsFingerRole(RoleOf(o)) && HasState(o, ATSPI_STATE_FOCUSED))
                    first = static_cast<AtspiAccessible*>(g_object_ref(o));
            Release(now);
            return first != nullptr;
        },
        5000);
    if (!first) {
        r.Problem("before any key nothing on the first page has the focus");
    } else {
        r.Step("the first page: the focus on \"" + NameOf(first) + "\"");
        g_object_unref(first);
    }

    // The information dialog covers the page: a dialog named by its title, the page not showing.
    AtspiAccessible* info = r.Find(ATSPI_ROLE_PUSH_BUTTON, "Where do I find the pairing code?");
    if (info && Press(info)) {
        AtspiAccessible* dialog = r.WaitForObject(ATSPI_ROLE_DIALOG, {}, 5000);
        if (!dialog) {
            r.Problem("the information button's action shows no dialog");
        } else {
            r.Step("the information dialog \"" + NameOf(dialog) + "\" shows");
            if (NameOf(dialog) != "Where do I find the pairing code?")
                r.Problem("the information dialog is not named by its title");
            if (HasState(signIn, ATSPI_STATE_SHOWING))
                r.Problem("\"Sign In\" stays showing under the information dialog");
            // Readers are told, not only answered when they ask: the page under stops showing,
            // and the focus goes into the dialog.
            if (!WaitFor([&] { return Contains(heard.told, "showing 0 Sign In"); }, 3000))
                r.Problem("no showing event tells that \"Sign In\" is covered by the dialog");
            if (!WaitFor([&] { return !heard.focused.empty() && heard.focused.back() == "Close"; }, 3000))
                r.Problem("the focus does not go into the information dialog");
            r.CheckPage("the information dialog");
            // Its button closes it as a tap does, and the page shows again.
            std::vector<AtspiAccessible*> inside;
            Showing(dialog, inside);
            for (AtspiAccessible* o : inside)
                if (RoleOf(o) == ATSPI_ROLE_PUSH_BUTTON) {
                    (void)Press(o);
                    break;
                }
            Release(inside);
            if (!WaitFor([&] { return HasState(signIn, ATSPI_STATE_SHOWING); }, 5000))
                r.Problem("the dialog's button does not bring the pairing page back");
            if (!WaitFor([&] { return Contains(heard.told, "showing 1 Sign In"); }, 3000))
                r.Problem("no showing event tells that \"Sign In\" shows again");
            // The dialog took the on-screen keyboard away; a press on the code area brings it
            // back, as a finger's tap there does.
            AtspiAccessible* area = r.Find(ATSPI_ROLE_PUSH_BUTTON, "Enter the pairing code");
            if (!area) {
                r.Problem("the pairing code's area is not in the tree");
            } else {
                if (AtspiAccessible* shift = r.Find(ATSPI_ROLE_PUSH_BUTTON, "Shift")) {
                    r.Problem("the on-screen keyboard stays under the information dialog");
                    g_object_unref(shift);
                }
                (void)Press(area);
                AtspiAccessible* shift = r.WaitForObject(ATSPI_ROLE_PUSH_BUTTON, "Shift", 5000);
                if (!shift)
                    r.Problem("pressing the code area by its action does not bring the keyboard back");
                else
                    g_object_unref(shift);
                g_object_unref(area);
                ReadARefusedCode(r, heard);
            }
            g_object_unref(dialog);
        }
        g_object_unref(info);
    } else {
        r.Problem("no information button to press on the pairing page");
    }

    // "Sign In" by its action: the sign-in page, with an e-mail entry and a password.
    if (!Press(signIn))
        r.Problem("\"Sign In\" refuses its action");
    g_object_unref(signIn);
    AtspiAccessible* entry = r.WaitForObject(ATSPI_ROLE_ENTRY, {}, 5000);
    AtspiAccessible* password = r.WaitForObject(ATSPI_ROLE_PASSWORD_TEXT, {}, 1000);
    if (!entry || !password) {
        r.Problem("the sign-in page shows no e-mail entry and password by the action of \"Sign In\"");
    } else {
        r.Step("the sign-in page: entry \"" + NameOf(entry) + "\", password \"" + NameOf(password) + "\"");
        // A press on the entry focuses it as a tap does.
        const std::string entryName = NameOf(entry);
        (void)Press(entry);
        if (!WaitFor([&] { return Contains(heard.focused, entryName); }, 5000))
            r.Problem("pressing the e-mail entry by its action sends no focus event");
        // Typed on the on-screen keyboard key by key: each character is an insertion at the caret
        // and a caret move, and the entry keeps its name.
        const size_t toldBefore = heard.told.size();
        if (!PressKeys(r, {"a", "n", "n"})) {
            r.Problem("the on-screen keyboard's letters cannot be pressed for the e-mail entry");
        } else {
            const std::vector<std::string> wanted = {"insert 0 a", "caret 1",    "insert 1 n",
                                                     "caret 2",    "insert 2 n", "caret 3"};
            std::vector<std::string> typed;
            (void)WaitFor(
                [&] {
                    typed.clear();
                    for (size_t i = toldBefore; i < heard.told.size(); ++i)
                        if (heard.told[i].rfind("insert", 0) == 0 || heard.told[i].rfind("caret", 0) == 0 ||
                            heard.told[i] == "name " + entryName)
                            typed.push_back(heard.told[i]);
                    return typed.size() >= wanted.size();
                },
                3000);
            if (typed != wanted) {
                std::string got;
                for (const std::string& t : typed)
                    got += " [" + t + "]";
                r.Problem("typing a, n, n into the e-mail entry told:" + got);
            }
            if (TextOf(entry) != "ann")
                r.Problem("the e-mail entry reads \"" + TextOf(entry) + "\" after a, n, n");
            AtspiEditableText* clear = atspi_accessible_get_editable_text_iface(entry);
            if (clear) {
                (void)atspi_editable_text_delete_text(clear, 0, 3, nullptr);
                g_object_unref(clear);
            }
        }
        AtspiEditableText* edit = atspi_accessible_get_editable_text_iface(entry);
        if (!edit) {
            r.Problem("the e-mail entry cannot be edited by a reader");
        } else {
            (void)atspi_editable_text_insert_text(edit, 0, "ann@example.org", -1, nullptr);
            g_object_unref(edit);
            if (!WaitFor([&] { return Contains(heard.inserted, "ann@example.org"); }, 5000))
                r.Problem("no text event for what went into the e-mail entry");
            if (NameOf(entry).find("ann@") != std::string::npos)
                r.Problem("the e-mail entry's name became what was typed");
        }
        AtspiEditableText* secret = atspi_accessible_get_editable_text_iface(password);
        if (secret) {
            (void)atspi_editable_text_insert_text(secret, 0, "hunter22", -1, nullptr);
            g_object_unref(secret);
            (void)WaitFor([&] { return heard.inserted.size() >= 2; }, 5000);
            for (const std::string& text : heard.inserted)
                if (text.find("hunter") != std::string::npos)
                    r.Problem("a text event exposes the password");
        }
        r.CheckPage("the sign-in page", "hunter22");
        // "Back to pairing" by its action goes back as a tap does; Sign In comes back to this page.
        if (PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, "Back to pairing", "the sign-in page")) {
            AtspiAccessible* area = r.WaitForObject(ATSPI_ROLE_PUSH_BUTTON, "Enter the pairing code", 5000);
            if (!area)
                r.Problem("\"Back to pairing\" by its action does not bring the pairing page back");
            else
                g_object_unref(area);
            g_object_unref(entry);
            g_object_unref(password);
            entry = password = nullptr;
            if (PressNamed(r, ATSPI_ROLE_PUSH_BUTTON, "Sign In", "the pairing page")) {
                entry = r.WaitForObject(ATSPI_ROLE_ENTRY, {}, 5000);
                password = r.WaitForObject(ATSPI_ROLE_PASSWORD_TEXT, {}, 1000);
            }
        }
        if (entry && password)
            ReadSignInToHome(r, heard, entry, password);
        else
            r.Problem("the sign-in page does not come back after \"Back to pairing\"");
    }
    if (entry)
        g_object_unref(entry);
    if (password)
        g_object_unref(password);
    if (frame)
        g_object_unref(frame);
    for (const char* type : kListened)
        atspi_event_listener_deregister(listener, type, nullptr);
    g_object_unref(listener);
}

ProgramReading ReadProgram(const std::string& appName)
{
    ProgramReading reading;
    if (atspi_init() != 0 && !atspi_is_initialized()) {
        reading.problems.push_back("the reader could not reach the accessibility bus");
        return reading;
    }
    g_readerLoop = g_main_loop_new(nullptr, FALSE);
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* app = nullptr;
    (void)WaitFor(
        [&] {
            const gint count = atspi_accessible_get_child_count(desktop, nullptr);
            for (gint i = 0; i < count && !app; ++i) {
                AtspiAccessible* child = atspi_accessible_get_child_at_index(desktop, i, nullptr);
                if (child && NameOf(child) == appName)
                    app = child;
                else if (child)
                    g_object_unref(child);
            }
            return app != nullptr;
        },
        20000);
    if (!app) {
        reading.problems.push_back("the program never appeared on the accessibility bus");
    } else {
        Read(app, reading);
        g_object_unref(app);
    }
    g_object_unref(desktop);
    g_main_loop_unref(g_readerLoop);
    g_readerLoop = nullptr;
    return reading;
}

} // namespace programreader

ProgramReading ReadTheRunningProgram(const std::string& appName)
{
    return programreader::ReadProgram(appName);
}

#else

ProgramReading ReadTheRunningProgram(const std::string&)
{
    return ProgramReading{{"built without the AT-SPI reader library"}, {}};
}

#endif
