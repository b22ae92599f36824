// The web view's guard inside the engine's page process: a module the engine loads from the web
// view's own folder (never from a folder others may write) into every page process it starts.
// Each request the engine hands the page before sending it, a server's redirect included, is
// checked here: one of a scheme the view does not allow (file: above all) is cancelled, and so is
// a redirect away from its own site to one not allowed. The web view is told of each, and shows
// its error page when the page itself was sent away.
//
// Not every redirect comes here. The page's own load, sent on to another site, meets the view's
// navigation decision first (which refuses it); sent on to a file, the engine refuses it itself
// before any of these hooks and ends the page process (the view then shows its error page).
//
// The view hands over what is allowed when the process starts (its initialisation data, "(asas)":
// the schemes, the sites) and each time it is asked for another site (a "guard-sites" message, a
// string array). Nothing given, or given in another form, allows nothing.

#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/BrcHelperProtocol.h"

namespace {

struct Allowed {
    std::vector<std::string> schemes;
    std::vector<std::string> sites;
};

Allowed g_allowed;

std::vector<std::string> Strings(GVariant* array)
{
    std::vector<std::string> out;
    if (!array || !g_variant_is_of_type(array, G_VARIANT_TYPE_STRING_ARRAY))
        return out;
    gsize count = 0;
    const gchar** items = g_variant_get_strv(array, &count);
    for (gsize i = 0; i < count; ++i)
        out.emplace_back(items[i]);
    g_free(items);
    return out;
}

bool Holds(const std::vector<std::string>& list, const std::string& item)
{
    return !item.empty() && std::find(list.begin(), list.end(), item) != list.end();
}

std::string SchemeOf(const char* uri)
{
    const std::string text = uri ? uri : "";
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return {};
    std::string scheme = text.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(g_ascii_tolower(static_cast<char>(c))); });
    return scheme;
}

// Whether the page may send request; redirected is the answer that sent it there, if any.
bool MaySend(const char* uri, WebKitURIResponse* redirected)
{
    const std::string scheme = SchemeOf(uri);
    const std::string site = brc::SiteOf(uri ? uri : "");
    if (!redirected) {
        // The view's own error page, and what a page holds inline, never leave the process.
        if (scheme == "about" || scheme == "data" || scheme == "blob")
            return true;
        return Holds(g_allowed.schemes, scheme) && !site.empty();
    }
    if (!Holds(g_allowed.schemes, scheme) || site.empty())
        return false;
    // A redirect stays on the site that sent it, or goes to one the view allows.
    const char* from = webkit_uri_response_get_uri(redirected);
    return Holds(g_allowed.sites, site) || site == brc::SiteOf(from ? from : "");
}

gboolean OnSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse* redirected, gpointer)
{
    const char* uri = webkit_uri_request_get_uri(request);
    if (MaySend(uri, redirected))
        return FALSE;
    // The page itself was sent away when the answer that redirects is the page's own address.
    const char* pageUri = webkit_web_page_get_uri(page);
    const char* from = redirected ? webkit_uri_response_get_uri(redirected) : uri;
    const bool document = pageUri && from && g_strcmp0(pageUri, from) == 0;
    GVariant* body = g_variant_new("(sb)", uri ? uri : "", document);
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(brc::kGuardRefusedMessage, body), nullptr,
                                         nullptr, nullptr);
    return TRUE; // cancelled: the engine never follows it
}

gboolean OnViewMessage(WebKitWebPage*, WebKitUserMessage* message, gpointer)
{
    if (g_strcmp0(webkit_user_message_get_name(message), brc::kGuardSitesMessage) != 0)
        return FALSE;
    g_allowed.sites = Strings(webkit_user_message_get_parameters(message));
    return TRUE;
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect(page, "send-request", G_CALLBACK(OnSendRequest), nullptr);
    g_signal_connect(page, "user-message-received", G_CALLBACK(OnViewMessage), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data)
{
    auto* given = const_cast<GVariant*>(data);
    if (given && g_variant_is_of_type(given, G_VARIANT_TYPE("(asas)"))) {
        GVariant* schemes = g_variant_get_child_value(given, 0);
        GVariant* sites = g_variant_get_child_value(given, 1);
        g_allowed.schemes = Strings(schemes);
        g_allowed.sites = Strings(sites);
        g_variant_unref(schemes);
        g_variant_unref(sites);
    }
    g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
