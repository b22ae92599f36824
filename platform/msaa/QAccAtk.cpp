// The accessible tree as ATK objects, exported on the accessibility bus by the AT-SPI bridge.
// Every ATK and GLib call of the program is in this file, on the UI thread.

#include "msaa/QAccBackend.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"

#if QBT_HAVE_ATK

#include <atk-bridge.h>
#include <atk/atk.h>
#include <atspi/atspi.h>
#include <dlfcn.h>
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "win/KeySnoop.h"
#include "win/MessageLoop.h"
#include "win/Timers.h"

// ----- The ATK object of one node --------------------------------------------------------------

namespace {

struct QbtAccessible {
    AtkObject parent;
    IQAccNode* node;      // null once the node is gone (the object is then defunct)
    gboolean application; // the application object, the root of the tree
    gchar* nameCache;     // what get_name last returned; ATK keeps no copy
    gchar* actionCache;   // likewise for the action's name
    guint told;           // kTold* bits: whether readers were told it is visible, showing, enabled
};

// What readers were last told of an object's "visible", "showing" and "enabled" (asked, or by an
// event).
constexpr guint kToldKnown = 1;
constexpr guint kToldVisible = 2;
constexpr guint kToldShowing = 4;
constexpr guint kToldEnabled = 8;

guint ToldBits(uint32_t state)
{
    const bool visible = !(state & kQAccStateInvisible);
    const bool showing = visible && !(state & kQAccStateOffscreen);
    const bool enabled = !(state & kQAccStateUnavailable);
    return kToldKnown | (visible ? kToldVisible : 0) | (showing ? kToldShowing : 0) | (enabled ? kToldEnabled : 0);
}

struct QbtAccessibleClass {
    AtkObjectClass parentClass;
};

GType qbt_accessible_get_type();
GType qbt_accessible_text_get_type();
GType qbt_accessible_value_get_type();

#define QBT_ACCESSIBLE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), qbt_accessible_get_type(), QbtAccessible))

std::unordered_map<IQAccNode*, QbtAccessible*>& Objects()
{
    static std::unordered_map<IQAccNode*, QbtAccessible*> objects;
    return objects;
}

QbtAccessible* g_application = nullptr;
bool g_connected = false;
bool g_startTold = false; // the window with the keyboard and the focus were told after joining

AtkObject* ApplicationObject();
void TellTopLevelChanges();
std::vector<IQAccNode*>& ToldTopLevels();

// The ATK object of node, made on first use; the map keeps one reference until the node goes.
AtkObject* ObjectFor(IQAccNode* node)
{
    if (!node)
        return nullptr;
    auto& objects = Objects();
    if (const auto it = objects.find(node); it != objects.end())
        return ATK_OBJECT(it->second);
    // Entries read as text as well, sliders and progress bars as values; a node keeps the kind it
    // had when first asked for.
    const int role = node->GetAccRole();
    GType type = qbt_accessible_get_type();
    if (role == kQAccRoleText)
        type = qbt_accessible_text_get_type();
    else if (role == kQAccRoleSlider || role == kQAccRoleProgressBar)
        type = qbt_accessible_value_get_type();
    auto* object = QBT_ACCESSIBLE(g_object_new(type, nullptr));
    object->node = node;
    object->told = ToldBits(node->GetAccState());
    objects.emplace(node, object);
    return ATK_OBJECT(object);
}

AtkObject* ExistingObjectFor(IQAccNode* node)
{
    const auto it = Objects().find(node);
    return it == Objects().end() ? nullptr : ATK_OBJECT(it->second);
}

std::string Utf8(const std::wstring& text)
{
    return Bsx::WideToUtf8(text);
}

struct RoleRow {
    int role;
    AtkRole atk;
};

// The tree's roles as ATK names them; the main window and pop-ups are both frames to a reader.
// Announcements are notifications: a reader speaks one as it comes into view.
constexpr RoleRow kRoles[] = {
    {kQAccRoleAlert, ATK_ROLE_NOTIFICATION},
    {kQAccRoleDialog, ATK_ROLE_DIALOG},
    {kQAccRoleWindow, ATK_ROLE_FRAME},
    {kQAccRoleClient, ATK_ROLE_PANEL},
    {kQAccRoleMenuPopup, ATK_ROLE_MENU},
    {kQAccRoleMenuItem, ATK_ROLE_MENU_ITEM},
    {kQAccRoleApplication, ATK_ROLE_APPLICATION},
    {kQAccRoleGrouping, ATK_ROLE_PANEL},
    {kQAccRoleSeparator, ATK_ROLE_SEPARATOR},
    {kQAccRoleList, ATK_ROLE_LIST},
    {kQAccRolePageTab, ATK_ROLE_PAGE_TAB},
    {kQAccRoleListItem, ATK_ROLE_LIST_ITEM},
    {kQAccRoleGraphic, ATK_ROLE_IMAGE},
    {kQAccRoleStaticText, ATK_ROLE_LABEL},
    {kQAccRoleText, ATK_ROLE_ENTRY},
    {kQAccRolePushButton, ATK_ROLE_PUSH_BUTTON},
    {kQAccRoleCheckButton, ATK_ROLE_CHECK_BOX},
    {kQAccRoleRadioButton, ATK_ROLE_RADIO_BUTTON},
    {kQAccRoleProgressBar, ATK_ROLE_PROGRESS_BAR},
    {kQAccRoleSlider, ATK_ROLE_SLIDER},
    {kQAccRolePageTabList, ATK_ROLE_PAGE_TAB_LIST},
    {kQAccRoleToggleButton, ATK_ROLE_TOGGLE_BUTTON},
    {kQAccRoleFiller, ATK_ROLE_FILLER},
    {kQAccRoleSection, ATK_ROLE_SECTION},
};

AtkRole AtkRoleOf(int role, uint32_t state)
{
    if (role == kQAccRoleText && (state & kQAccStateProtected))
        return ATK_ROLE_PASSWORD_TEXT;
    for (const RoleRow& row : kRoles)
        if (row.role == role)
            return row.atk;
    return ATK_ROLE_PANEL;
}

struct StateRow {
    uint32_t bit;
    AtkStateType atk;
};

// Bits that map one to one.
constexpr StateRow kStates[] = {
    {kQAccStateFocused, ATK_STATE_FOCUSED},     {kQAccStateFocusable, ATK_STATE_FOCUSABLE},
    {kQAccStateChecked, ATK_STATE_CHECKED},     {kQAccStateSelected, ATK_STATE_SELECTED},
    {kQAccStatePressed, ATK_STATE_PRESSED},     {kQAccStateReadOnly, ATK_STATE_READ_ONLY},
    {kQAccStateHotTracked, ATK_STATE_ARMED},    {kQAccStateActive, ATK_STATE_ACTIVE},
    {kQAccStateCheckable, ATK_STATE_CHECKABLE},
};

void AddStates(AtkStateSet* set, int role, uint32_t state)
{
    if (!(state & kQAccStateUnavailable)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (!(state & kQAccStateInvisible)) {
        atk_state_set_add_state(set, ATK_STATE_VISIBLE);
        if (!(state & kQAccStateOffscreen))
            atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    for (const StateRow& row : kStates)
        if (state & row.bit)
            atk_state_set_add_state(set, row.atk);
    if (role == kQAccRoleListItem || role == kQAccRolePageTab)
        atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if (role == kQAccRoleCheckButton || role == kQAccRoleRadioButton)
        atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
    if (role == kQAccRoleText) {
        atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
        if (!(state & kQAccStateReadOnly))
            atk_state_set_add_state(set, ATK_STATE_EDITABLE);
    }
}

std::vector<IQAccNode*> Siblings(IQAccNode* node)
{
    IQAccNode* parent = node->GetAccParent();
    if (!parent)
        return QAccGetTopLevelNodes();
    std::vector<IQAccNode*> children;
    const int count = parent->GetAccChildCount();
    for (int i = 0; i < count; ++i)
        children.push_back(parent->GetAccChild(i));
    return children;
}

// --- the class's operations ---

const gchar* GetName(AtkObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    std::string name;
    if (self->application)
        name = Utf8(qacc::ApplicationName());
    else if (self->node)
        name = Utf8(self->node->GetAccName());
    else if (self->nameCache)
        return self->nameCache; // gone: a reader still behind on its events hears what it was
    g_free(self->nameCache);
    self->nameCache = g_strdup(name.c_str());
    return self->nameCache;
}

AtkRole GetRole(AtkObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    if (self->application)
        return ATK_ROLE_APPLICATION;
    if (!self->node)
        return ATK_ROLE_INVALID;
    return AtkRoleOf(self->node->GetAccRole(), self->node->GetAccState());
}

gint GetChildCount(AtkObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    if (self->application)
        return static_cast<gint>(QAccGetTopLevelNodes().size());
    return self->node ? self->node->GetAccChildCount() : 0;
}

AtkObject* RefChild(AtkObject* object, gint index)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    IQAccNode* child = nullptr;
    if (self->application) {
        const std::vector<IQAccNode*> nodes = QAccGetTopLevelNodes();
        if (index >= 0 && static_cast<size_t>(index) < nodes.size())
            child = nodes[static_cast<size_t>(index)];
    } else if (self->node) {
        child = self->node->GetAccChild(index);
    }
    AtkObject* result = ObjectFor(child);
    return result ? ATK_OBJECT(g_object_ref(result)) : nullptr;
}

AtkObject* GetParent(AtkObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    if (self->application || !self->node)
        return nullptr;
    IQAccNode* parent = self->node->GetAccParent();
    return parent ? ObjectFor(parent) : ApplicationObject();
}

gint GetIndexInParent(AtkObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    if (self->application || !self->node)
        return -1;
    const std::vector<IQAccNode*> siblings = Siblings(self->node);
    const auto it = std::find(siblings.begin(), siblings.end(), self->node);
    return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

AtkStateSet* RefStateSet(AtkObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    AtkStateSet* set = atk_state_set_new();
    if (self->application) {
        AddStates(set, kQAccRoleApplication, 0);
        return set;
    }
    if (!self->node) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const uint32_t state = self->node->GetAccState();
    self->told = ToldBits(state);
    AddStates(set, self->node->GetAccRole(), state);
    return set;
}

// --- where it lies (AtkComponent) ---

// The object's place on the screen; false when it has none.
bool ScreenRect(IQAccNode* node, RECT& rect)
{
    return node && node->GetAccLocation(rect);
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordType)
{
    QbtAccessible* self = QBT_ACCESSIBLE(component);
    RECT rect{};
    gint left = -1, top = -1, w = -1, h = -1;
    if (!self->application && ScreenRect(self->node, rect)) {
        left = rect.left;
        top = rect.top;
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
        // Relative to the top-level window or to the parent: their corner taken off.
        IQAccNode* origin = nullptr;
        if (coordType == ATK_XY_WINDOW) {
            for (IQAccNode* up = self->node->GetAccParent(); up; up = up->GetAccParent())
                origin = up;
        } else if (coordType == ATK_XY_PARENT) {
            origin = self->node->GetAccParent();
        }
        RECT base{};
        if (origin && ScreenRect(origin, base)) {
            left -= base.left;
            top -= base.top;
        } else if (coordType == ATK_XY_WINDOW && !self->node->GetAccParent()) {
            left = 0; // a top-level object is its own window
            top = 0;
        }
    }
    if (x)
        *x = left;
    if (y)
        *y = top;
    if (width)
        *width = w;
    if (height)
        *height = h;
}

AtkLayer GetLayer(AtkComponent* component)
{
    QbtAccessible* self = QBT_ACCESSIBLE(component);
    if (!self->application && self->node && !self->node->GetAccParent())
        return ATK_LAYER_WINDOW;
    return ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer)
{
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = GetExtents;
    component->get_layer = GetLayer;
}

// --- what a press does (AtkAction) ---

std::wstring DefaultAction(QbtAccessible* self)
{
    return self->application || !self->node ? std::wstring() : self->node->GetAccDefaultAction();
}

gint GetActionCount(AtkAction* action)
{
    return DefaultAction(QBT_ACCESSIBLE(action)).empty() ? 0 : 1;
}

const gchar* GetActionName(AtkAction* action, gint index)
{
    QbtAccessible* self = QBT_ACCESSIBLE(action);
    const std::wstring name = index == 0 ? DefaultAction(self) : std::wstring();
    if (name.empty())
        return nullptr;
    g_free(self->actionCache);
    self->actionCache = g_strdup(Utf8(name).c_str());
    return self->actionCache;
}

// The bridge answers the reader at once; the press runs from the UI loop afterwards, as a finger's
// would, so a page that changes on it never does so inside the bus call.
gboolean DoAction(AtkAction* action, gint index)
{
    QbtAccessible* self = QBT_ACCESSIBLE(action);
    if (index != 0 || DefaultAction(self).empty())
        return FALSE;
    // What cannot be pressed now (hidden, covered, disabled, or refused by the press itself) says
    // so at once, so the reader's client is told nothing happened.
    if ((self->node->GetAccState() & (kQAccStateInvisible | kQAccStateOffscreen | kQAccStateUnavailable)) ||
        !self->node->CanDoAccDefaultAction())
        return FALSE;
    g_object_ref(self);
    const bool posted = win::MessageLoop::Current()->PostTask([self] {
        // A node gone meanwhile leaves its object defunct: nothing to press.
        if (self->node)
            (void)self->node->DoAccDefaultAction();
        g_object_unref(self);
    });
    if (!posted)
        g_object_unref(self);
    return posted ? TRUE : FALSE;
}

void ActionInit(gpointer iface, gpointer)
{
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = DoAction;
    action->get_n_actions = GetActionCount;
    action->get_name = GetActionName;
}

// --- what an entry holds (AtkText, AtkEditableText) ---

std::wstring TextOf(QbtAccessible* self)
{
    std::wstring text;
    if (!self->application && self->node)
        (void)self->node->GetAccText(text);
    return text;
}

gint Clamp(gint offset, gint size)
{
    return offset < 0 ? 0 : (offset > size ? size : offset);
}

// Characters start to end (-1: the end), UTF-8, newly allocated.
gchar* Slice(const std::wstring& text, gint start, gint end)
{
    const gint size = static_cast<gint>(text.size());
    start = Clamp(start, size);
    end = end < 0 ? size : Clamp(end, size);
    if (end < start)
        end = start;
    return g_strdup(Utf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))).c_str());
}

gchar* TextGetText(AtkText* text, gint start, gint end)
{
    return Slice(TextOf(QBT_ACCESSIBLE(text)), start, end);
}

gint TextGetCharacterCount(AtkText* text)
{
    return static_cast<gint>(TextOf(QBT_ACCESSIBLE(text)).size());
}

gint TextGetCaretOffset(AtkText* text)
{
    QbtAccessible* self = QBT_ACCESSIBLE(text);
    return self->node ? self->node->GetAccCaret() : -1;
}

gboolean TextSetCaretOffset(AtkText* text, gint offset)
{
    QbtAccessible* self = QBT_ACCESSIBLE(text);
    return self->node && self->node->SetAccCaret(offset) ? TRUE : FALSE;
}

gunichar TextGetCharacterAtOffset(AtkText* text, gint offset)
{
    const std::wstring content = TextOf(QBT_ACCESSIBLE(text));
    return offset >= 0 && static_cast<size_t>(offset) < content.size()
               ? static_cast<gunichar>(content[static_cast<size_t>(offset)])
               : 0;
}

// The piece of the text around offset: a character, a word (with the spaces after it), or the
// whole single line for every larger unit.
gchar* TextGetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    const std::wstring content = TextOf(QBT_ACCESSIBLE(text));
    const gint size = static_cast<gint>(content.size());
    const gint at = Clamp(offset, size);
    gint from = 0, to = size;
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        from = at;
        to = at < size ? at + 1 : at;
    } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
        from = at;
        while (from > 0 && content[static_cast<size_t>(from - 1)] != L' ')
            --from;
        to = at;
        while (to < size && content[static_cast<size_t>(to)] != L' ')
            ++to;
        while (to < size && content[static_cast<size_t>(to)] == L' ')
            ++to;
    }
    if (start)
        *start = from;
    if (end)
        *end = to;
    return Slice(content, from, to);
}

gchar* TextGetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_CHAR)
        granularity = ATK_TEXT_GRANULARITY_CHAR;
    else if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
        granularity = ATK_TEXT_GRANULARITY_WORD;
    return TextGetStringAtOffset(text, offset, granularity, start, end);
}

gint TextGetSelectionCount(AtkText*)
{
    return 0;
}

void TextInit(gpointer iface, gpointer)
{
    auto* text = static_cast<AtkTextIface*>(iface);
    text->get_text = TextGetText;
    text->get_character_count = TextGetCharacterCount;
    text->get_caret_offset = TextGetCaretOffset;
    text->set_caret_offset = TextSetCaretOffset;
    text->get_character_at_offset = TextGetCharacterAtOffset;
    text->get_string_at_offset = TextGetStringAtOffset;
    text->get_text_at_offset = TextGetTextAtOffset;
    text->get_n_selections = TextGetSelectionCount;
}

void EditSetContents(AtkEditableText* text, const gchar* contents)
{
    QbtAccessible* self = QBT_ACCESSIBLE(text);
    if (self->node)
        (void)self->node->SetAccTextContents(Bsx::Utf8ToWide(contents ? contents : ""));
}

void EditInsert(AtkEditableText* text, const gchar* string, gint length, gint* position)
{
    QbtAccessible* self = QBT_ACCESSIBLE(text);
    if (!self->node || !string || !position)
        return;
    const std::string bytes = length < 0 ? std::string(string) : std::string(string, static_cast<size_t>(length));
    const std::wstring inserted = Bsx::Utf8ToWide(bytes);
    if (self->node->InsertAccText(*position, inserted))
        *position += static_cast<gint>(inserted.size());
}

void EditDelete(AtkEditableText* text, gint start, gint end)
{
    QbtAccessible* self = QBT_ACCESSIBLE(text);
    if (self->node)
        (void)self->node->DeleteAccText(start, end);
}

void EditableInit(gpointer iface, gpointer)
{
    auto* edit = static_cast<AtkEditableTextIface*>(iface);
    edit->set_text_contents = EditSetContents;
    edit->insert_text = EditInsert;
    edit->delete_text = EditDelete;
}

// --- what a slider is set to (AtkValue) ---

struct ValueNow {
    double value{0}, minimum{0}, maximum{0}, step{0};
    bool known{false};
};

ValueNow ValueOf(AtkValue* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    ValueNow now;
    now.known = self->node && self->node->GetAccValue(now.value, now.minimum, now.maximum, now.step);
    return now;
}

void ValueGetAndText(AtkValue* object, gdouble* value, gchar** text)
{
    const ValueNow now = ValueOf(object);
    if (value)
        *value = now.value;
    if (text)
        *text = now.known ? g_strdup_printf("%g", now.value) : nullptr;
}

AtkRange* ValueGetRange(AtkValue* object)
{
    const ValueNow now = ValueOf(object);
    return now.known ? atk_range_new(now.minimum, now.maximum, nullptr) : nullptr;
}

gdouble ValueGetIncrement(AtkValue* object)
{
    return ValueOf(object).step;
}

void ValueSet(AtkValue* object, gdouble value)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    if (self->node)
        (void)self->node->SetAccValue(value);
}

void ValueInit(gpointer iface, gpointer)
{
    auto* value = static_cast<AtkValueIface*>(iface);
    value->get_value_and_text = ValueGetAndText;
    value->get_range = ValueGetRange;
    value->get_increment = ValueGetIncrement;
    value->set_value = ValueSet;
}

void Finalize(GObject* object)
{
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    g_free(self->nameCache);
    self->nameCache = nullptr;
    g_free(self->actionCache);
    self->actionCache = nullptr;
    // The base type's parent, also for an entry's object (whose own parent is the base type).
    G_OBJECT_CLASS(g_type_class_peek_parent(g_type_class_peek(qbt_accessible_get_type())))->finalize(object);
}

void ClassInit(gpointer klass, gpointer)
{
    auto* atkClass = ATK_OBJECT_CLASS(klass);
    atkClass->get_name = GetName;
    atkClass->get_role = GetRole;
    atkClass->get_n_children = GetChildCount;
    atkClass->ref_child = RefChild;
    atkClass->get_parent = GetParent;
    atkClass->get_index_in_parent = GetIndexInParent;
    atkClass->ref_state_set = RefStateSet;
    G_OBJECT_CLASS(klass)->finalize = Finalize;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    QbtAccessible* self = reinterpret_cast<QbtAccessible*>(instance);
    self->node = nullptr;
    self->application = FALSE;
    self->nameCache = nullptr;
    self->actionCache = nullptr;
    self->told = 0;
}

GType qbt_accessible_get_type()
{
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(QbtAccessibleClass);
        info.class_init = ClassInit;
        info.instance_size = sizeof(QbtAccessible);
        info.instance_init = InstanceInit;
        const GType registered = g_type_register_static(ATK_TYPE_OBJECT, "QbtAccessible", &info, GTypeFlags(0));
        const GInterfaceInfo component{ComponentInit, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_COMPONENT, &component);
        const GInterfaceInfo action{ActionInit, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_ACTION, &action);
        // The window signals (activate, deactivate) that readers follow the keyboard by.
        const GInterfaceInfo window{nullptr, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_WINDOW, &window);
        return registered;
    }();
    return type;
}

GType qbt_accessible_value_get_type()
{
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(QbtAccessibleClass);
        info.instance_size = sizeof(QbtAccessible);
        const GType registered =
            g_type_register_static(qbt_accessible_get_type(), "QbtAccessibleValue", &info, GTypeFlags(0));
        const GInterfaceInfo value{ValueInit, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_VALUE, &value);
        return registered;
    }();
    return type;
}

GType qbt_accessible_text_get_type()
{
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(QbtAccessibleClass);
        info.instance_size = sizeof(QbtAccessible);
        const GType registered =
            g_type_register_static(qbt_accessible_get_type(), "QbtAccessibleText", &info, GTypeFlags(0));
        const GInterfaceInfo text{TextInit, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_TEXT, &text);
        const GInterfaceInfo editable{EditableInit, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_EDITABLE_TEXT, &editable);
        return registered;
    }();
    return type;
}

AtkObject* ApplicationObject()
{
    if (!g_application) {
        g_application = QBT_ACCESSIBLE(g_object_new(qbt_accessible_get_type(), nullptr));
        g_application->application = TRUE;
    }
    return ATK_OBJECT(g_application);
}

// ----- The toolkit side that the bridge asks for -----------------------------------------------

struct Hook {
    guint signalId;
    gulong hookId;
};

std::map<guint, Hook>& Hooks()
{
    static std::map<guint, Hook> hooks;
    return hooks;
}

// "Toolkit:Type:signal[:detail]": every emission of that signal on any object of the type goes
// to the listener. Window events ("window:create") have no counterpart here and are refused.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType)
{
    gchar** parts = g_strsplit(eventType, ":", 4);
    guint id = 0;
    if (g_strv_length(parts) >= 3) {
        const GType type = g_type_from_name(parts[1]);
        if (type != 0) {
            if (G_TYPE_IS_INTERFACE(type))
                (void)g_type_default_interface_ref(type);
            const guint signalId = g_signal_lookup(parts[2], type);
            if (signalId != 0) {
                const GQuark detail = parts[3] ? g_quark_from_string(parts[3]) : 0;
                const gulong hookId = g_signal_add_emission_hook(signalId, detail, listener, nullptr, nullptr);
                static guint nextId = 1;
                id = nextId++;
                Hooks()[id] = Hook{signalId, hookId};
            }
        }
    }
    g_strfreev(parts);
    return id;
}

void RemoveGlobalEventListener(guint id)
{
    const auto it = Hooks().find(id);
    if (it == Hooks().end())
        return;
    g_signal_remove_emission_hook(it->second.signalId, it->second.hookId);
    Hooks().erase(it);
}

AtkObject* GetRoot()
{
    return ApplicationObject();
}

struct KeyListener {
    AtkKeySnoopFunc listener;
    gpointer data;
};

std::map<guint, KeyListener>& KeyListeners()
{
    static std::map<guint, KeyListener> listeners;
    return listeners;
}

// The bridge's key snooper: it hands every key to the readers on the bus, which may keep it.
guint AddKeyEventListener(AtkKeySnoopFunc listener, gpointer data)
{
    static guint nextId = 1;
    const guint id = nextId++;
    KeyListeners()[id] = KeyListener{listener, data};
    return id;
}

void RemoveKeyEventListener(guint id)
{
    KeyListeners().erase(id);
}

const gchar* GetToolkitName()
{
    return "qbt";
}

const gchar* GetToolkitVersion()
{
    return "1.0";
}

void InstallToolkit()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    (void)g_type_class_ref(ATK_TYPE_OBJECT);
    auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = GetRoot;
    util->get_toolkit_name = GetToolkitName;
    util->get_toolkit_version = GetToolkitVersion;
    util->add_global_event_listener = AddGlobalEventListener;
    util->remove_global_event_listener = RemoveGlobalEventListener;
    util->add_key_event_listener = AddKeyEventListener;
    util->remove_key_event_listener = RemoveKeyEventListener;
    if (qacc::ApplicationName().empty())
        QAccSetApplicationName(Bsx::Utf8ToWide(std::string(program_invocation_short_name)));
}

// ----- GLib's main context in the UI loop ------------------------------------------------------

// GLib's loop in steps (prepare, query, check, dispatch) on the UI thread; the UI loop waits on
// the descriptors for it. The context is held by the UI thread, so sources other threads add
// wake the watch through the context's own wake-up descriptor.
class GlibContextSource final : public win::IPollSource {
public:
    GlibContextSource() : m_context(g_main_context_default()) {}
    ~GlibContextSource() override
    {
        if (m_acquired)
            g_main_context_release(m_context);
    }
    GlibContextSource(const GlibContextSource&) = delete;
    GlibContextSource& operator=(const GlibContextSource&) = delete;

    bool Acquire()
    {
        m_acquired = g_main_context_acquire(m_context) != FALSE;
        return m_acquired;
    }

    bool Prepare(std::vector<win::PollFd>& fds, int& timeoutMs) override
    {
        if (m_prepared) {
            // The last round was not dispatched (a new wait came first): finish it, nothing ready.
            for (GPollFD& fd : m_fds)
                fd.revents = 0;
            Finish();
        }
        const gboolean ready = g_main_context_prepare(m_context, &m_priority);
        gint timeout = -1;
        gint count =
            g_main_context_query(m_context, m_priority, &timeout, m_fds.data(), static_cast<gint>(m_fds.size()));
        if (count > static_cast<gint>(m_fds.size())) {
            m_fds.resize(static_cast<size_t>(count));
            count = g_main_context_query(m_context, m_priority, &timeout, m_fds.data(), count);
        }
        m_count = std::min<gint>(count, static_cast<gint>(m_fds.size()));
        fds.resize(static_cast<size_t>(m_count));
        for (gint i = 0; i < m_count; ++i)
            fds[static_cast<size_t>(i)] = win::PollFd{m_fds[static_cast<size_t>(i)].fd,
                                                      static_cast<short>(m_fds[static_cast<size_t>(i)].events), 0};
        timeoutMs = timeout;
        m_prepared = true;
        return ready != FALSE || timeout == 0;
    }

    void Dispatch(const std::vector<win::PollFd>& fds) override
    {
        if (!m_prepared)
            return;
        for (gint i = 0; i < m_count; ++i) {
            const size_t n = static_cast<size_t>(i);
            m_fds[n].revents = n < fds.size() && fds[n].fd == m_fds[n].fd ? static_cast<gushort>(fds[n].revents) : 0;
        }
        Finish();
    }

private:
    void Finish()
    {
        m_prepared = false;
        if (g_main_context_check(m_context, m_priority, m_fds.data(), m_count))
            g_main_context_dispatch(m_context);
    }

    GMainContext* m_context;
    bool m_acquired{false};
    bool m_prepared{false};
    gint m_priority{0};
    gint m_count{0};
    std::vector<GPollFD> m_fds = std::vector<GPollFD>(8);
};

std::unique_ptr<GlibContextSource>& ContextSource()
{
    static std::unique_ptr<GlibContextSource> source;
    return source;
}

// ----- Joining the bus -------------------------------------------------------------------------

struct Probe {
    std::atomic<bool> cancelled{false};
};

std::shared_ptr<Probe>& CurrentProbe()
{
    static std::shared_ptr<Probe> probe;
    return probe;
}

bool IsSocket(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Whether asking for the accessibility bus can answer at all: its own address, a session bus
// address, or the session bus's usual socket. Without one, nothing is tried (and nothing waits).
bool BusAddressKnown()
{
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && IsSocket(std::string(runtime) + "/bus");
}

// The bridge, with the AT-SPI and D-Bus libraries under it (a dozen, with their own start-up
// work), is loaded when there is a bus to join, not with the program: most starts have none.
struct BridgeLibrary {
    decltype(&::atk_bridge_adaptor_init) init{nullptr};
    decltype(&::atk_bridge_adaptor_cleanup) cleanup{nullptr};
    decltype(&::atspi_get_a11y_bus) accessibilityBus{nullptr};
    bool loaded{false};
};

constexpr const char* kBridgeLibrary = "libatk-bridge-2.0.so.0";

BridgeLibrary LoadBridgeLibrary()
{
    BridgeLibrary bridge;
    // Kept until the process ends: the types it registers with GLib stay registered.
    void* library = ::dlopen(kBridgeLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        QBT_LOG(3) << "QAcc: no accessibility bridge: " << (why ? why : kBridgeLibrary);
        return bridge;
    }
    bridge.init = reinterpret_cast<decltype(bridge.init)>(::dlsym(library, "atk_bridge_adaptor_init"));
    bridge.cleanup = reinterpret_cast<decltype(bridge.cleanup)>(::dlsym(library, "atk_bridge_adaptor_cleanup"));
    // The bridge's own AT-SPI library answers for the bus it will join.
    bridge.accessibilityBus =
        reinterpret_cast<decltype(bridge.accessibilityBus)>(::dlsym(library, "atspi_get_a11y_bus"));
    bridge.loaded = bridge.init && bridge.cleanup && bridge.accessibilityBus;
    if (!bridge.loaded)
        QBT_LOG(3) << "QAcc: no accessibility bridge: " << kBridgeLibrary << " lacks a function";
    return bridge;
}

// Loads on the first call from any thread (the bus probe's, as a rule); later calls wait for it.
const BridgeLibrary& Bridge()
{
    static std::once_flag once;
    static BridgeLibrary bridge;
    std::call_once(once, [] { bridge = LoadBridgeLibrary(); });
    return bridge;
}

void StopBridge()
{
    if (std::shared_ptr<Probe>& probe = CurrentProbe()) {
        probe->cancelled = true;
        probe.reset();
    }
    if (!g_connected)
        return;
    g_connected = false;
    win::SetKeySnooper({});
    Bridge().cleanup();
    win::MessageLoop::Current()->SetPollSource(nullptr);
    ContextSource().reset();
    QBT_LOG(1) << "QAcc: left the accessibility bus";
}

// What the bridge tells in its first moments on the bus is lost: it sends an event only once it
// knows that a reader listens for it, and readers take a new application's events only once they
// have met it. So the window that has the keyboard, and then where the focus is, are told a
// moment after joining, in that order (a reader that met the focus first takes the window for
// active already and says nothing of it); focus and activation meanwhile wait for then.
constexpr UINT kStartToldAfterMs = 700;

void TellTheStart()
{
    if (!g_connected)
        return;
    g_startTold = true;
    for (IQAccNode* node : QAccGetTopLevelNodes())
        if (node->GetAccState() & kQAccStateActive)
            QAccNotifyWindowActivated(node, true);
    qacc::BridgeJoined();
}

bool StartBridgeNow()
{
    if (!Bridge().loaded)
        return false;
    InstallToolkit();
    (void)ApplicationObject();
    auto source = std::make_unique<GlibContextSource>();
    if (!source->Acquire()) {
        QBT_LOG(3) << "QAcc: GLib's main context is held by another thread; no accessibility bus";
        return false;
    }
    ContextSource() = std::move(source);
    win::MessageLoop::Current()->SetPollSource(ContextSource().get());
    if (Bridge().init(nullptr, nullptr) != 0) {
        QBT_LOG(3) << "QAcc: the accessibility bridge did not start";
        win::MessageLoop::Current()->SetPollSource(nullptr);
        ContextSource().reset();
        return false;
    }
    g_connected = true;
    g_startTold = false;
    QBT_LOG(1) << "QAcc: on the accessibility bus";
    // Every key goes to the readers first.
    win::SetKeySnooper([](const win::SnoopedKey& key) {
        QAccKey k;
        k.down = key.down;
        k.keysym = key.keysym;
        k.keycode = key.keycode;
        k.modifiers = key.modifiers;
        k.timeMs = key.timeMs;
        k.text = key.text;
        return QAccSnoopKey(k);
    });
    // Windows made before the bridge came are told as the application's children now.
    ToldTopLevels().clear();
    TellTopLevelChanges();
    (void)win::SetThreadTimer(kStartToldAfterMs, [](UINT_PTR id) {
        (void)win::KillThreadTimer(id);
        TellTheStart();
    });
    return true;
}

void ReleaseObjects()
{
    std::unordered_map<IQAccNode*, QbtAccessible*> objects;
    objects.swap(Objects());
    for (auto& [node, object] : objects) {
        object->node = nullptr;
        g_object_unref(object);
    }
}

void Describe(AtkObject* object, QAccAtkView& view)
{
    view.role = atk_role_get_name(atk_object_get_role(object));
    const gchar* name = atk_object_get_name(object);
    view.name = name ? name : "";
    view.childCount = atk_object_get_n_accessible_children(object);
    AtkObject* parent = atk_object_get_parent(object);
    view.parentRole = parent ? atk_role_get_name(atk_object_get_role(parent)) : "";
    view.states.clear();
    AtkStateSet* set = atk_object_ref_state_set(object);
    for (int type = ATK_STATE_INVALID + 1; type < ATK_STATE_LAST_DEFINED; ++type)
        if (atk_state_set_contains_state(set, static_cast<AtkStateType>(type)))
            view.states.emplace_back(atk_state_type_get_name(static_cast<AtkStateType>(type)));
    g_object_unref(set);
    std::sort(view.states.begin(), view.states.end());
    gint x = -1, y = -1, width = -1, height = -1;
    atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &width, &height, ATK_XY_SCREEN);
    view.extents = width < 0 ? RECT{-1, -1, -1, -1} : RECT{x, y, x + width, y + height};
    const gchar* action =
        atk_action_get_n_actions(ATK_ACTION(object)) > 0 ? atk_action_get_name(ATK_ACTION(object), 0) : nullptr;
    view.action = action ? action : "";
    view.hasValue = ATK_IS_VALUE(object);
    if (view.hasValue) {
        gchar* text = nullptr;
        atk_value_get_value_and_text(ATK_VALUE(object), &view.value, &text);
        g_free(text);
    }
    view.hasText = ATK_IS_TEXT(object);
    if (view.hasText) {
        gchar* text = atk_text_get_text(ATK_TEXT(object), 0, -1);
        view.text = text ? text : "";
        g_free(text);
    }
}

// The application's children as readers were last told them.
std::vector<IQAccNode*>& ToldTopLevels()
{
    static std::vector<IQAccNode*> nodes;
    return nodes;
}

// Tells the readers what came into and went out of the application since they were last told.
void TellTopLevelChanges()
{
    std::vector<IQAccNode*>& told = ToldTopLevels();
    const std::vector<IQAccNode*> now = QAccGetTopLevelNodes();
    if (!g_connected) {
        told = now;
        return;
    }
    for (size_t i = told.size(); i-- > 0;) {
        if (std::find(now.begin(), now.end(), told[i]) != now.end())
            continue;
        if (AtkObject* gone = ExistingObjectFor(told[i]))
            g_signal_emit_by_name(ApplicationObject(), "children-changed::remove", static_cast<guint>(i), gone);
    }
    for (size_t i = 0; i < now.size(); ++i) {
        if (std::find(told.begin(), told.end(), now[i]) != told.end())
            continue;
        g_signal_emit_by_name(ApplicationObject(), "children-changed::add", static_cast<guint>(i), ObjectFor(now[i]));
    }
    told = now;
}

// Events reach objects the bridge can have seen; on the bus an object is made for them too, so
// an announcement goes out even from a label nobody has read yet.
AtkObject* EventTarget(IQAccNode* node)
{
    return g_connected ? ObjectFor(node) : ExistingObjectFor(node);
}

void NotifyState(AtkObject* object, uint32_t state, bool on)
{
    struct Row {
        uint32_t bit;
        AtkStateType atk;
        bool inverted;
    };
    static constexpr Row kRows[] = {
        {kQAccStateInvisible, ATK_STATE_VISIBLE, true},   {kQAccStateOffscreen, ATK_STATE_SHOWING, true},
        {kQAccStateUnavailable, ATK_STATE_ENABLED, true}, {kQAccStateUnavailable, ATK_STATE_SENSITIVE, true},
        {kQAccStateFocused, ATK_STATE_FOCUSED, false},    {kQAccStateChecked, ATK_STATE_CHECKED, false},
        {kQAccStateSelected, ATK_STATE_SELECTED, false},  {kQAccStatePressed, ATK_STATE_PRESSED, false},
        {kQAccStateActive, ATK_STATE_ACTIVE, false},
    };
    QbtAccessible* self = QBT_ACCESSIBLE(object);
    if (self->told & kToldKnown) {
        if (state & kQAccStateInvisible)
            self->told = on ? (self->told & ~kToldVisible) : (self->told | kToldVisible);
        if (state & kQAccStateOffscreen)
            self->told = on ? (self->told & ~kToldShowing) : (self->told | kToldShowing);
        if (state & kQAccStateUnavailable)
            self->told = on ? (self->told & ~kToldEnabled) : (self->told | kToldEnabled);
    }
    for (const Row& row : kRows)
        if (state & row.bit)
            atk_object_notify_state_change(object, row.atk, row.inverted ? !on : on);
}

bool g_showingSweepPosted = false;

// Every object readers have seen, asked again: each whose "visible", "showing" or "enabled" is no
// longer what they were told is told anew (a page covered by a dialog stops showing, and shows
// again when the dialog goes; Join turns enabled once a number is typed).
void SweepShowing()
{
    g_showingSweepPosted = false;
    const std::vector<std::pair<IQAccNode*, QbtAccessible*>> seen(Objects().begin(), Objects().end());
    for (const auto& [node, object] : seen) {
        const auto it = Objects().find(node);
        if (it == Objects().end() || it->second != object || !(object->told & kToldKnown))
            continue;
        const guint now = ToldBits(node->GetAccState());
        const guint changed = now ^ object->told;
        if (changed & kToldVisible)
            QAccNotifyStateChanged(node, kQAccStateInvisible, !(now & kToldVisible));
        if (changed & kToldShowing)
            QAccNotifyStateChanged(node, kQAccStateOffscreen, !(now & kToldShowing));
        if (changed & kToldEnabled)
            QAccNotifyStateChanged(node, kQAccStateUnavailable, !(now & kToldEnabled));
    }
}

} // namespace

// ----- The library's calls -----------------------------------------------------------------------

void qacc::BackendNodeGone(IQAccNode* node)
{
    auto& objects = Objects();
    const auto it = objects.find(node);
    if (it == objects.end())
        return;
    QbtAccessible* object = it->second;
    // Only a window or a menu tells that it went; a control goes with its page (its parent told
    // of its removal), and the bridge drops it from the readers' caches when it is freed.
    const bool topLevel = !node->GetAccParent();
    objects.erase(it);
    object->node = nullptr;
    if (topLevel && g_connected)
        atk_object_notify_state_change(ATK_OBJECT(object), ATK_STATE_DEFUNCT, TRUE);
    auto& told = ToldTopLevels();
    told.erase(std::remove(told.begin(), told.end(), node), told.end());
    g_object_unref(object);
}

void qacc::BackendNameChanged(IQAccNode* node)
{
    if (AtkObject* object = EventTarget(node))
        g_object_notify(G_OBJECT(object), "accessible-name");
}

void qacc::BackendStateChanged(IQAccNode* node, uint32_t state, bool on)
{
    AtkObject* object = EventTarget(node);
    if (!object)
        return;
    // A top-level object coming into view may be a new child of the application as well.
    if (!node->GetAccParent() && (state & kQAccStateInvisible) && !on)
        TellTopLevelChanges();
    NotifyState(object, state, on);
}

void qacc::BackendShowingMayHaveChanged()
{
    if (g_showingSweepPosted || Objects().empty())
        return;
    g_showingSweepPosted = win::MessageLoop::Current()->PostTask(SweepShowing);
}

void qacc::BackendAlert(IQAccNode* node)
{
    AtkObject* object = EventTarget(node);
    if (!object)
        return;
    // Hidden, renamed, shown: a reader speaks an alert that appears with its new text.
    atk_object_notify_state_change(object, ATK_STATE_SHOWING, FALSE);
    g_object_notify(G_OBJECT(object), "accessible-name");
    atk_object_notify_state_change(object, ATK_STATE_SHOWING, TRUE);
}

void qacc::BackendFocus(IQAccNode* node)
{
    if (g_connected && !g_startTold)
        return; // told with the start
    if (AtkObject* object = EventTarget(node)) {
        // Kept with the object: a dialog's title that goes before a reader reads it is still
        // spoken by its name, not as a nameless label.
        (void)GetName(object);
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
    }
}

void qacc::BackendTopLevelChanged()
{
    TellTopLevelChanges();
}

void qacc::BackendChildrenChanged(IQAccNode* parent, IQAccNode* child, int index, bool added)
{
    // Only a parent a reader has seen has children it may have counted.
    AtkObject* object = g_connected ? ExistingObjectFor(parent) : nullptr;
    if (!object)
        return;
    AtkObject* childObject = added ? ObjectFor(child) : ExistingObjectFor(child);
    if (!childObject)
        return;
    g_signal_emit_by_name(object, added ? "children-changed::add" : "children-changed::remove",
                          static_cast<guint>(index), childObject);
}

void qacc::BackendTextChanged(IQAccNode* node, int offset, const std::wstring& removed, const std::wstring& inserted)
{
    AtkObject* object = EventTarget(node);
    if (!object || !ATK_IS_TEXT(object))
        return;
    if (!removed.empty())
        g_signal_emit_by_name(object, "text-remove", offset, static_cast<gint>(removed.size()), Utf8(removed).c_str());
    if (!inserted.empty())
        g_signal_emit_by_name(object, "text-insert", offset, static_cast<gint>(inserted.size()),
                              Utf8(inserted).c_str());
}

void qacc::BackendCaretMoved(IQAccNode* node, int offset)
{
    AtkObject* object = EventTarget(node);
    if (object && ATK_IS_TEXT(object))
        g_signal_emit_by_name(object, "text-caret-moved", offset);
}

void qacc::BackendValueChanged(IQAccNode* node)
{
    AtkObject* object = EventTarget(node);
    if (object && ATK_IS_VALUE(object))
        g_object_notify(G_OBJECT(object), "accessible-value");
}

void qacc::BackendRoleChanged(IQAccNode* node)
{
    if (AtkObject* object = EventTarget(node))
        g_object_notify(G_OBJECT(object), "accessible-role");
}

void qacc::BackendWindowActivated(IQAccNode* window, bool active)
{
    if (g_connected && !g_startTold)
        return; // told with the start
    AtkObject* object = EventTarget(window);
    if (!object)
        return;
    atk_object_notify_state_change(object, ATK_STATE_ACTIVE, active ? TRUE : FALSE);
    g_signal_emit_by_name(object, active ? "activate" : "deactivate");
}

void qacc::BackendActiveDescendantChanged(IQAccNode* node, IQAccNode* child)
{
    AtkObject* object = EventTarget(node);
    AtkObject* childObject = object ? ObjectFor(child) : nullptr;
    if (childObject)
        g_signal_emit_by_name(object, "active-descendant-changed", childObject);
}

void qacc::BackendShutdown()
{
    StopBridge();
    ReleaseObjects();
}

bool QAccHasBridgeSupport()
{
    return true;
}

void QAccStartBridgeWhenBusReachable(std::function<void(bool connected)> done)
{
    if (g_connected || CurrentProbe()) {
        if (done)
            done(g_connected);
        return;
    }
    const char* off = std::getenv("NO_AT_BRIDGE");
    if ((off && std::string(off) == "1") || !BusAddressKnown()) {
        QBT_LOG(1) << "QAcc: no accessibility bus to join; names and events are kept";
        if (done)
            done(false);
        return;
    }
    auto probe = std::make_shared<Probe>();
    CurrentProbe() = probe;
    win::MessageLoop* loop = win::MessageLoop::Current();
    // Asking for the bus's address can wait on the session bus (and start the bus launcher):
    // never on the UI thread. The answer is kept by the AT-SPI library for the bridge.
    std::thread([probe, loop, done = std::move(done)]() mutable {
        const BridgeLibrary& bridge = Bridge();
        const bool reachable = bridge.loaded && bridge.accessibilityBus() != nullptr;
        (void)loop->PostTask([probe, reachable, done = std::move(done)] {
            if (probe->cancelled)
                return;
            CurrentProbe().reset();
            bool connected = false;
            if (reachable)
                connected = StartBridgeNow();
            else
                QBT_LOG(1) << "QAcc: the accessibility bus did not answer; names and events are kept";
            if (done)
                done(connected);
        });
    }).detach();
}

bool QAccIsBridgeConnected()
{
    return g_connected;
}

bool QAccSnoopKey(const QAccKey& key)
{
    if (!g_connected || KeyListeners().empty())
        return false;
    AtkKeyEventStruct event{};
    event.type = key.down ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.modifiers;
    event.keyval = key.keysym;
    event.length = static_cast<gint>(key.text.size());
    event.string = const_cast<gchar*>(key.text.c_str());
    event.keycode = key.keycode;
    event.timestamp = key.timeMs;
    // A listener may go while it runs: the ids are walked, not the map.
    std::vector<guint> ids;
    for (const auto& [id, listener] : KeyListeners())
        ids.push_back(id);
    bool consumed = false;
    for (guint id : ids) {
        const auto it = KeyListeners().find(id);
        if (it != KeyListeners().end() && it->second.listener(&event, it->second.data))
            consumed = true;
    }
    return consumed;
}

void QAccStopBridge()
{
    StopBridge();
}

bool QAccDescribeAtk(IQAccNode* node, QAccAtkView& view)
{
    if (!node)
        return false;
    InstallToolkit();
    Describe(ObjectFor(node), view);
    return true;
}

bool QAccDescribeAtkApplication(QAccAtkView& view)
{
    InstallToolkit();
    Describe(atk_get_root(), view);
    return true;
}

bool QAccDoAtkAction(IQAccNode* node)
{
    if (!node)
        return false;
    InstallToolkit();
    return atk_action_do_action(ATK_ACTION(ObjectFor(node)), 0) != FALSE;
}

#else // no ATK in this build: the tree keeps its names and the last events only

void qacc::BackendNodeGone(IQAccNode*) {}
void qacc::BackendNameChanged(IQAccNode*) {}
void qacc::BackendStateChanged(IQAccNode*, uint32_t, bool) {}
void qacc::BackendShowingMayHaveChanged() {}
void qacc::BackendAlert(IQAccNode*) {}
void qacc::BackendFocus(IQAccNode*) {}
void qacc::BackendTopLevelChanged() {}
void qacc::BackendChildrenChanged(IQAccNode*, IQAccNode*, int, bool) {}
void qacc::BackendTextChanged(IQAccNode*, int, const std::wstring&, const std::wstring&) {}
void qacc::BackendCaretMoved(IQAccNode*, int) {}
void qacc::BackendWindowActivated(IQAccNode*, bool) {}
void qacc::BackendValueChanged(IQAccNode*) {}
void qacc::BackendRoleChanged(IQAccNode*) {}
void qacc::BackendActiveDescendantChanged(IQAccNode*, IQAccNode*) {}
void qacc::BackendShutdown() {}

bool QAccHasBridgeSupport()
{
    return false;
}

void QAccStartBridgeWhenBusReachable(std::function<void(bool connected)> done)
{
    QBT_LOG(1) << "QAcc: built without ATK; names and events are kept";
    if (done)
        done(false);
}

bool QAccIsBridgeConnected()
{
    return false;
}

void QAccStopBridge() {}

bool QAccSnoopKey(const QAccKey&)
{
    return false;
}

bool QAccDescribeAtk(IQAccNode*, QAccAtkView&)
{
    return false;
}

bool QAccDescribeAtkApplication(QAccAtkView&)
{
    return false;
}

bool QAccDoAtkAction(IQAccNode*)
{
    return false;
}

#endif
