#include "AtspiReader.h"

#if QBT_HAVE_ATSPI_READER

#include <atspi/atspi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lives on RunReader's stack and reaches OnEvent as the listener's user data. Each entry of
// sources holds a reference of its own, taken in OnEvent, so the object outlasts its event.
struct ReaderState {
    GMainLoop* loop = nullptr;
    std::string alert;
    bool heardName = false;
    bool heardShowing = false;
    std::vector<AtspiAccessible*> sources; // of the alert's events, their roles read afterwards
};

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Errors are dropped, so an object whose name cannot be read looks the same as one without a name:
// both give an empty string.
std::string NameOf(AtspiAccessible* object)
{
    gchar* name = atspi_accessible_get_name(object, nullptr);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

// Runs the reader's loop for up to ms: a bounded wait, never a sleep.
void RunLoopFor(GMainLoop* loop, guint ms)
{
    const guint id = g_timeout_add(
        ms,
        [](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
    // When OnEvent quits the loop early the timeout is still pending and would cut a later run
    // short, so it is removed here. When it fired, G_SOURCE_REMOVE has already taken it away and
    // the lookup finds nothing.
    if (GSource* source = g_main_context_find_source_by_id(nullptr, id))
        g_source_destroy(source);
}

// Searches depth first, the object itself before its children; a depth of 4 reaches four levels
// below the start. The caller owns the reference returned. A failed child count is negative, so
// the loop is simply not entered.
AtspiAccessible* FindByName(AtspiAccessible* object, const std::string& name, int depth)
{
    if (NameOf(object) == name)
        return static_cast<AtspiAccessible*>(g_object_ref(object));
    if (depth == 0)
        return nullptr;
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count && i < 64; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
        if (!child)
            continue;
        AtspiAccessible* found = FindByName(child, name, depth - 1);
        // Can go before found is looked at: found carries its own reference, even when it is this
        // same child.
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

// No bus calls in here: the library dispatches events with its connection held, and a call made
// now would wait for it if another event came in meanwhile.
void OnEvent(AtspiEvent* event, void* data)
{
    auto* state = static_cast<ReaderState*>(data);
    std::string text;
    // Not every event carries a string, and asking a GValue of another type for one is an error in
    // GLib, hence the type check first.
    if (G_VALUE_HOLDS_STRING(&event->any_data) && g_value_get_string(&event->any_data))
        text = g_value_get_string(&event->any_data);
    const std::string type = event->type ? event->type : "";
    std::printf("event %s %d text=%s\n", type.c_str(), event->detail1, text.c_str());
    if (type.rfind("object:property-change:accessible-name", 0) == 0 && text == state->alert) {
        state->heardName = true;
        state->sources.push_back(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
    }
    // A showing event does not carry the alert's name, so it counts only once the name was heard;
    // whose event it was is checked by role after the loop.
    if (type.rfind("object:state-changed:showing", 0) == 0 && event->detail1 == 1 && state->heardName) {
        state->heardShowing = true;
        state->sources.push_back(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
    }
    if (state->heardName && state->heardShowing)
        g_main_loop_quit(state->loop);
}

int RunReader()
{
    // Unbuffered, so each line reaches the pipe at once; _exit would not flush a buffer either.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // atspi_init also returns non-zero when the library was already initialized, which is no
    // failure.
    if (atspi_init() != 0 && !atspi_is_initialized()) {
        std::printf("no-atspi\n");
        return 2;
    }
    ReaderState state;
    state.loop = g_main_loop_new(nullptr, FALSE);
    state.alert = Env("QBT_ATSPI_ALERT");
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* app = nullptr;
    // The application registers with the registry on its own time: look for up to 10 s.
    for (int attempt = 0; attempt < 100 && !app; ++attempt) {
        const gint count = atspi_accessible_get_child_count(desktop, nullptr);
        for (gint i = 0; i < count && !app; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            // The matching child keeps its reference as app; the others are released at once.
            if (child && NameOf(child) == Env("QBT_ATSPI_APP"))
                app = child;
            else if (child)
                g_object_unref(child);
        }
        if (!app)
            RunLoopFor(state.loop, 100);
    }
    if (!app) {
        std::printf("no-app\n");
        return 3;
    }
    std::printf("found the application\n");
    AtspiAccessible* button = FindByName(app, Env("QBT_ATSPI_BUTTON"), 4);
    if (button) {
        gchar* role = atspi_accessible_get_role_name(button, nullptr);
        std::printf("button name=%s role=%s\n", NameOf(button).c_str(), role ? role : "");
        g_free(role);
        // A press by the button's action, as a screen reader's double tap gives it.
        AtspiAction* action = atspi_accessible_get_action_iface(button);
        if (action) {
            gchar* actionName = atspi_action_get_action_name(action, 0, nullptr);
            const gboolean done = atspi_action_do_action(action, 0, nullptr);
            std::printf("button action=%s done=%d\n", actionName ? actionName : "", done ? 1 : 0);
            g_free(actionName);
            g_object_unref(action);
        } else {
            std::printf("button has no action\n");
        }
    } else {
        std::printf("no-button\n");
    }
    // A row's place on the screen, as touch exploration asks for it.
    if (AtspiAccessible* row = FindByName(app, Env("QBT_ATSPI_ROW"), 4)) {
        AtspiComponent* component = atspi_accessible_get_component_iface(row);
        AtspiRect* rect =
            component ? atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr) : nullptr;
        if (rect)
            std::printf("row extents=%d,%d,%d,%d\n", rect->x, rect->y, rect->width, rect->height);
        else
            std::printf("row has no extents\n");
        g_free(rect);
        if (component)
            g_object_unref(component);
        g_object_unref(row);
    } else {
        std::printf("no-row\n");
    }
    AtspiEventListener* listener = atspi_event_listener_new(OnEvent, &state, nullptr);
    (void)atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr);
    (void)atspi_event_listener_register(listener, "object:state-changed:showing", nullptr);
    // One call to the application after the registrations: the bus delivers in order, so by its
    // answer the application has heard that events of these kinds are wanted.
    (void)NameOf(app);
    // The application side announces when it reads exactly this line, so it must come after both
    // registrations, or the events could be missed.
    std::printf("ready\n");
    std::fflush(stdout);
    RunLoopFor(state.loop, 20000);
    // Starts false when nothing was heard, and one source of another role is enough to make it
    // false: a name change from a notification but a showing event from a frame gives 0.
    bool allAlerts = !state.sources.empty();
    for (AtspiAccessible* source : state.sources) {
        gchar* role = atspi_accessible_get_role_name(source, nullptr);
        std::printf("source role=%s\n", role ? role : "");
        allAlerts = allAlerts && role && std::string(role) == "notification";
        g_free(role);
    }
    std::printf("heard name=%d showing=%d from a notification=%d\n", state.heardName ? 1 : 0,
                state.heardShowing ? 1 : 0, allAlerts ? 1 : 0);
    // Exit status 0 needs the button, both events and the right roles. A missing row does not
    // change it and shows only in the printed lines.
    return button && state.heardName && state.heardShowing && allAlerts ? 0 : 4;
}

// The reader mode runs before the test program's own main.
const int kReaderMode = [] {
    const char* mode = std::getenv("QBT_ATSPI_READER");
    // Leaves without running main or static destructors. Globals of other source files may not be
    // constructed yet, so the reader must not rely on them.
    if (mode && std::strcmp(mode, "1") == 0)
        _exit(RunReader());
    return 0;
}();

} // namespace

bool AtspiReaderBuilt()
{
    return true;
}

// Returns false when the call could not be sent, and done is then never called. After true, done
// runs later, when the connection is dispatched, so the caller must keep its loop running; an
// error reply or no answer within 10 s gives ok false.
bool AfterRegistration(std::function<void(bool ok)> done)
{
    DBusConnection* bus = atspi_get_a11y_bus();
    if (!bus)
        return false;
    DBusMessage* call = dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                     "org.a11y.atspi.Registry", "GetRegisteredEvents");
    DBusPendingCall* pending = nullptr;
    // libdbus can report success yet leave pending null when the connection is closed, so both are
    // checked.
    const bool sent = dbus_connection_send_with_reply(bus, call, &pending, 10000) && pending;
    dbus_message_unref(call);
    if (!sent)
        return false;
    // On the heap because it must outlive this function; the free function passed below deletes
    // it.
    auto* callback = new std::function<void(bool)>(std::move(done));
    dbus_pending_call_set_notify(
        pending,
        [](DBusPendingCall* p, void* data) {
            DBusMessage* reply = dbus_pending_call_steal_reply(p);
            const bool ok = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
            if (reply)
                dbus_message_unref(reply);
            (*static_cast<std::function<void(bool)>*>(data))(ok);
        },
        callback, [](void* data) { delete static_cast<std::function<void(bool)>*>(data); });
    // Drops only this function's reference; the connection keeps its own until the reply or the
    // time-out, so the call is not cancelled.
    dbus_pending_call_unref(pending);
    return true;
}

#else

bool AtspiReaderBuilt()
{
    return false;
}

bool AfterRegistration(std::function<void(bool ok)>)
{
    return false;
}

#endif
