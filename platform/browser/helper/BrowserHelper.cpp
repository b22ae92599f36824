// qbt_browser: the web view of the browser container, a program of its own so that the controller
// links no web engine. It reads one command a line on its standard input and answers one a line
// on its standard output (BrcHelperProtocol.h); its window is a borderless child of the
// controller's own X window, placed over the container's area, so to a person the page is part
// of the program. It ends when its input ends, when told to close, or when the controller does.
//
// It shows only http and https pages of the site the controller asked for: no new windows,
// pop-ups, downloads, file choosers, context menus or permissions; the page's data is kept in
// memory only, and whatever the toolkit writes goes to the private folder it is given.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "browser/BrcHelperProtocol.h"

namespace {

struct Helper {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    unsigned long parent = 0;
    // The site (scheme, host and port) of the last address the controller asked for: the only
    // one shown.
    std::string site;
    // An address asked for before the window was made, loaded once it is.
    std::string pending;
    // The address away from the site that the page's load was sent on to and that was refused.
    std::string refused;
    // The guard could not be loaded (its folder missing, or open to others): no page is shown.
    bool unguarded = false;
    // A page was loaded: its process is asked too before a ping is answered.
    bool hasPage = false;
};

Helper g_helper;
// The controller's channel, on descriptors of their own: the engine's processes inherit the
// standard ones, which lead nowhere, and never these.
int g_commands = -1;
int g_answers = -1;

void Answer(const std::string& line)
{
    std::string text = line;
    text += '\n';
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(g_answers, data, left);
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

void AnswerError(int error, int nativeCode, const char* url)
{
    Answer(std::string(brc::kAnswerError) + " " + std::to_string(error) + " " + std::to_string(nativeCode) + " " +
           brc::OneLine(url ? url : ""));
}

// The view's own error page in place of a navigation that was refused half-way (a redirect away
// from the site, to a file above all): the engine never follows it, and the view is not left
// blank.
void LoadRefusedPage()
{
    if (!g_helper.view)
        return;
    const std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                             "<body style=\"font-family:sans-serif;margin:32px\">"
                             "<p>This page cannot be shown.</p></body></html>";
    webkit_web_view_load_alternate_html(g_helper.view, page.c_str(), "about:blank", nullptr);
}

gboolean ShowRefusedPage(gpointer data)
{
    auto* url = static_cast<std::string*>(data);
    LoadRefusedPage();
    AnswerError(brc::kErrorRefusedAddress, 0, url->c_str());
    delete url;
    return G_SOURCE_REMOVE;
}

// The page's load is sent on (a server's redirect) away from the site: it is stopped there.
void RefuseRedirect(const char* uri)
{
    if (!g_helper.refused.empty())
        return;
    g_helper.refused = uri ? uri : "";
    webkit_web_view_stop_loading(g_helper.view);
    g_idle_add(ShowRefusedPage, new std::string(g_helper.refused));
}

// What the guard in the engine's page process cancelled: each is told to the controller, and a
// page sent away is left for the error page.
gboolean OnGuardMessage(WebKitWebView*, WebKitUserMessage* message, gpointer)
{
    if (g_strcmp0(webkit_user_message_get_name(message), brc::kGuardRefusedMessage) != 0)
        return FALSE;
    GVariant* body = webkit_user_message_get_parameters(message);
    if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(sb)")))
        return TRUE;
    const gchar* uri = nullptr;
    gboolean document = FALSE;
    g_variant_get(body, "(&sb)", &uri, &document);
    Answer(std::string(brc::kAnswerRefused) + " " + brc::OneLine(uri));
    if (document)
        RefuseRedirect(uri);
    return TRUE;
}

// The schemes and the site the guard allows, for a page process that starts.
GVariant* GuardData()
{
    const gchar* schemes[] = {"http", "https", nullptr};
    const gchar* sites[] = {g_helper.site.c_str(), nullptr};
    return g_variant_new("(^as^as)", schemes, g_helper.site.empty() ? sites + 1 : sites);
}

void OnInitializeGuard(WebKitWebContext* context, gpointer)
{
    webkit_web_context_set_web_extensions_initialization_user_data(context, GuardData());
}

// A running page process hears of a new site before the view loads from it.
void TellGuardTheSite()
{
    if (!g_helper.view)
        return;
    const gchar* sites[] = {g_helper.site.c_str(), nullptr};
    GVariant* list = g_variant_new_strv(sites, 1);
    webkit_web_view_send_message_to_page(g_helper.view, webkit_user_message_new(brc::kGuardSitesMessage, list), nullptr,
                                         nullptr, nullptr);
}

// The guard's folder beside this program, when no one but its owner (this user or the system) can
// change it or a module in it: the engine loads every module there into its page processes.
// Empty (and the reason written to the standard error) otherwise.
std::string GuardFolder()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return {};
    std::string folder(self, static_cast<size_t>(n));
    folder.resize(folder.rfind('/') + 1);
    folder += brc::kGuardFolder;
    const std::string problem = brc::GuardFolderProblem(folder, getuid());
    if (!problem.empty()) {
        std::fprintf(stderr, "qbt_browser: no page is shown without the guard: %s\n", problem.c_str());
        return {};
    }
    return folder;
}

// A ping is answered once the page's process has run a script too (in a world of its own, which
// the page's scripts never see): a page process that hangs leaves the ping unanswered, and the
// controller takes the web view for hung, as when this program hangs.
void OnPageAnswered(GObject* view, GAsyncResult* result, gpointer data)
{
    auto* token = static_cast<std::string*>(data);
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
        g_object_unref(value);
    // An error is an answer too (the process ended, which is told on its own).
    g_clear_error(&error);
    Answer(std::string(brc::kAnswerPong) + " " + *token);
    delete token;
}

void AnswerPing(const std::string& token)
{
    if (!g_helper.view || !g_helper.hasPage) {
        Answer(std::string(brc::kAnswerPong) + " " + token);
        return;
    }
    webkit_web_view_evaluate_javascript(g_helper.view, "0", -1, "qbt-alive", nullptr, nullptr, OnPageAnswered,
                                        new std::string(token));
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(request);
        const std::string site = brc::SiteOf(uri ? uri : "");
        // Away from the site the controller asked for (another scheme, host or port), nothing
        // opens.
        if (!site.empty() && site == g_helper.site) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        if (webkit_navigation_action_is_redirect(action))
            RefuseRedirect(uri);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        webkit_policy_decision_ignore(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        // What the view cannot show would be a download.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response))
            webkit_policy_decision_ignore(decision);
        else
            webkit_policy_decision_use(decision);
        return TRUE;
    }
    default:
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
}

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr; // no new windows
}

gboolean OnHandled(WebKitWebView*, gpointer, gpointer)
{
    return TRUE; // file choosers and context menus: nothing opens
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    return TRUE;
}

gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    return TRUE;
}

void OnDownload(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    webkit_download_cancel(download);
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* url, GError* error, gpointer)
{
    // A load replaced by the next one, or one this program refused, is no failure of the page.
    if (error &&
        (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)))
        return FALSE;
    AnswerError(brc::kErrorPageFailed, error ? error->code : 0, url);
    return FALSE; // the view shows its own error page
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        g_helper.hasPage = true;
    if (event == WEBKIT_LOAD_FINISHED)
        Answer(std::string(brc::kAnswerLoaded) + " " + brc::OneLine(webkit_web_view_get_uri(view) ?: ""));
}

void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer)
{
    AnswerError(brc::kErrorEngineEnded, static_cast<int>(reason), webkit_web_view_get_uri(view));
    // The view is not left blank until the next page: the error page shows, in a new page process.
    LoadRefusedPage();
}

void Place(int x, int y, int width, int height, int zoomPercent)
{
    if (!g_helper.window)
        return;
    gtk_window_move(GTK_WINDOW(g_helper.window), x, y);
    gtk_window_resize(GTK_WINDOW(g_helper.window), std::max(1, width), std::max(1, height));
    GdkWindow* gdkWindow = gtk_widget_get_window(g_helper.window);
    if (gdkWindow)
        gdk_window_move_resize(gdkWindow, x, y, std::max(1, width), std::max(1, height));
    if (zoomPercent >= 25 && zoomPercent <= 400)
        webkit_web_view_set_zoom_level(g_helper.view, zoomPercent / 100.0);
}

// Loads url, unless the guard is missing: its requests would then go wherever the page's
// server sends them, so the error page shows instead.
void Load(const std::string& url)
{
    if (g_helper.unguarded) {
        LoadRefusedPage();
        AnswerError(brc::kErrorUnguarded, 0, url.c_str());
        return;
    }
    webkit_web_view_load_uri(g_helper.view, url.c_str());
}

void CreateWindow(unsigned long parent)
{
    if (g_helper.window)
        return;
    g_helper.parent = parent;
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    const std::string guard = GuardFolder();
    g_helper.unguarded = guard.empty();
    if (!guard.empty()) {
        webkit_web_context_set_web_extensions_directory(context, guard.c_str());
        g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(OnInitializeGuard), nullptr);
    }
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownload), nullptr);
    g_helper.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    g_object_unref(context);

    WebKitSettings* settings = webkit_web_view_get_settings(g_helper.view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    // A page of text: drawn without the graphics card, which a room's screen may not share.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    g_signal_connect(g_helper.view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(g_helper.view, "create", G_CALLBACK(OnCreate), nullptr);
    g_signal_connect(g_helper.view, "run-file-chooser", G_CALLBACK(OnHandled), nullptr);
    g_signal_connect(g_helper.view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
    g_signal_connect(g_helper.view, "permission-request", G_CALLBACK(OnPermission), nullptr);
    g_signal_connect(g_helper.view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
    g_signal_connect(g_helper.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(g_helper.view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), nullptr);
    g_signal_connect(g_helper.view, "user-message-received", G_CALLBACK(OnGuardMessage), nullptr);

    // A pop-up has no frame and is stacked by nobody: as a child of the controller's window it
    // lies over that window's picture and moves with it.
    g_helper.window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_decorated(GTK_WINDOW(g_helper.window), FALSE);
    gtk_container_add(GTK_CONTAINER(g_helper.window), GTK_WIDGET(g_helper.view));
    gtk_widget_realize(g_helper.window);
    GdkWindow* gdkWindow = gtk_widget_get_window(g_helper.window);
    if (parent != 0 && gdkWindow && GDK_IS_X11_WINDOW(gdkWindow)) {
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdkWindow));
        gdk_x11_display_error_trap_push(gdk_window_get_display(gdkWindow));
        XReparentWindow(display, GDK_WINDOW_XID(gdkWindow), parent, 0, 0);
        XSync(display, False);
        if (gdk_x11_display_error_trap_pop(gdk_window_get_display(gdkWindow)) != 0) {
            // The controller's window is gone: there is nothing to show the page in.
            AnswerError(brc::kErrorNoWindow, 0, "");
            gtk_main_quit();
            return;
        }
    }
    gtk_widget_show(GTK_WIDGET(g_helper.view));
    Answer(brc::kAnswerReady);
    if (!g_helper.pending.empty())
        Load(std::exchange(g_helper.pending, {}));
}

void Navigate(const std::string& url)
{
    const std::string site = brc::SiteOf(url);
    if (site.empty()) {
        AnswerError(brc::kErrorRefusedAddress, 0, url.c_str());
        return;
    }
    g_helper.site = site;
    g_helper.refused.clear();
    if (!g_helper.view) {
        g_helper.pending = url;
        return;
    }
    TellGuardTheSite();
    Load(url);
}

void Command(const std::string& line)
{
    brc::Command command;
    if (!brc::ParseCommand(line, command))
        return;
    switch (command.kind) {
    case brc::Command::Create:
        CreateWindow(command.parent);
        Place(command.x, command.y, command.width, command.height, command.zoomPercent);
        break;
    case brc::Command::Place:
        Place(command.x, command.y, command.width, command.height, command.zoomPercent);
        break;
    case brc::Command::Show:
        if (g_helper.window) {
            gtk_widget_show(g_helper.window);
            if (GdkWindow* w = gtk_widget_get_window(g_helper.window))
                gdk_window_raise(w);
        }
        break;
    case brc::Command::Hide:
        if (g_helper.window)
            gtk_widget_hide(g_helper.window);
        break;
    case brc::Command::Navigate:
        Navigate(command.url);
        break;
    case brc::Command::Ping:
        AnswerPing(command.url);
        break;
    case brc::Command::Close:
        gtk_main_quit();
        break;
    }
}

gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer)
{
    if (condition & G_IO_IN) {
        gchar* line = nullptr;
        gsize length = 0;
        const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
        if (status == G_IO_STATUS_NORMAL && line) {
            std::string text(line, length);
            g_free(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            Command(text);
            return TRUE;
        }
        g_free(line);
        if (status == G_IO_STATUS_AGAIN)
            return TRUE;
    }
    // The controller is gone or closed the pipe.
    gtk_main_quit();
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    // The controller's end is ours: no rights beyond the user's, and no life beyond the controller's.
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0);
    // No other process of the user may read or write this one's memory and descriptors (through
    // /proc or a debugger), so none can speak for the controller on its channel.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    std::signal(SIGPIPE, SIG_IGN);
    // The channel moves to descriptors that no child inherits; what the engine's processes write
    // to their standard output goes nowhere instead of into the controller's answers.
    g_commands = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    g_answers = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (g_commands < 0 || g_answers < 0)
        return 1;
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere < 0 || dup2(nowhere, STDIN_FILENO) < 0 || dup2(nowhere, STDOUT_FILENO) < 0)
        return 1;
    close(nowhere);
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        AnswerError(brc::kErrorNoWindow, 0, "");
        return 1;
    }
    GIOChannel* input = g_io_channel_unix_new(g_commands);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    gtk_main();
    if (g_helper.window)
        gtk_widget_destroy(g_helper.window);
    g_io_channel_unref(input);
    return 0;
}
