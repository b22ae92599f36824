/*
 * Builds a tree of controls from layout XML. A text is first loaded into a read-only document and
 * then walked recursively: elements that configure the build are applied on the spot, while the
 * others become controls through a table of factories or the caller's callback. A new control gets
 * its manager, default attributes, own attributes and children before it is handed to its
 * container. Included layouts run through an inner builder that draws on the same budget as the
 * outer one. Loading must succeed before anything is built, and a loaded text can be built again.
 */
#include "duilib/UIDlgBuilder.h"

#include "duilib/UIButtonLayout.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"
#include "duilib/UIEdit.h"
#include "duilib/UIGifAnim.h"
#include "duilib/UILabel.h"
#include "duilib/UILayout.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "duilib/UIScrollBar.h"
#include "duilib/UISlider.h"
#include "reslib/reslib.h"

namespace DuiLib {

namespace {

constexpr int kMaxIncludeDepth = 8;
// A layout file is outside input: an include asking for a huge count, or includes multiplying
// each other, must not hang the builder. Real layouts stay far below both.
constexpr int kMaxIncludeCount = 1000;
constexpr size_t kMaxControlsPerLayout = 10000;

using Factory = CControlUI* (*)();

// Kind names match exactly, case included. The table is filled on the first call and only read
// afterwards. Each entry returns a new control that the caller has to own or delete.
const std::unordered_map<std::wstring, Factory>& Factories()
{
    static const std::unordered_map<std::wstring, Factory> table = {
        {L"Control", []() -> CControlUI* { return new CControlUI(); }},
        {L"Container", []() -> CControlUI* { return new CContainerUI(); }},
        {L"VerticalLayout", []() -> CControlUI* { return new CVerticalLayoutUI(); }},
        {L"HorizontalLayout", []() -> CControlUI* { return new CHorizontalLayoutUI(); }},
        {L"TileLayout", []() -> CControlUI* { return new CTileLayoutUI(); }},
        {L"TabLayout", []() -> CControlUI* { return new CTabLayoutUI(); }},
        {L"ButtonLayout", []() -> CControlUI* { return new CButtonLayoutUI(); }},
        {L"VerticalButtonLayout", []() -> CControlUI* { return new CVerticalButtonLayoutUI(); }},
        {L"Label", []() -> CControlUI* { return new CLabelUI(); }},
        {L"Text", []() -> CControlUI* { return new CTextUI(); }},
        {L"Button", []() -> CControlUI* { return new CButtonUI(); }},
        {L"Option", []() -> CControlUI* { return new COptionUI(); }},
        {L"CheckBox", []() -> CControlUI* { return new CCheckBoxUI(); }},
        {L"Edit", []() -> CControlUI* { return new CEditUI(); }},
        {L"RichEdit", []() -> CControlUI* { return new CRichEditUI(); }},
        {L"List", []() -> CControlUI* { return new CListUI(); }},
        {L"ListContainerElement", []() -> CControlUI* { return new CListContainerElementUI(); }},
        {L"ListLabelElement", []() -> CControlUI* { return new CListLabelElementUI(); }},
        {L"Slider", []() -> CControlUI* { return new CSliderUI(); }},
        {L"Progress", []() -> CControlUI* { return new CProgressUI(); }},
        {L"ScrollBar", []() -> CControlUI* { return new CScrollBarUI(); }},
        {L"GifAnim", []() -> CControlUI* { return new CGifAnimUI(); }},
    };
    return table;
}

std::wstring W(const char* utf8)
{
    return Bsx::Utf8ToWide(std::string(utf8 ? utf8 : ""));
}

// Elements named here never reach the factories or the callback, so a host cannot supply a control
// under one of these names.
bool IsLayoutElement(const std::wstring& name)
{
    return name == L"Font" || name == L"Default" || name == L"Image" || name == L"Include" || name == L"Style";
}

} // namespace

// One parsed layout and the walk over it. An include creates a second Impl on the stack whose
// budget pointer leads to the outermost builder's counter, so that builder must outlive the inner
// one.
struct CDialogBuilder::Impl {
    // Controls and include expansions made by one Create, its includes' included (an include that
    // makes no control must not repeat for ever either); shared by the builders of the includes.
    struct Budget {
        size_t controls = 0;
        bool exhausted = false;
    };

    // Parsed once per layout text and shared: a list builds the same row layout for every row.
    std::shared_ptr<const pugi::xml_document> doc;
    bool loaded = false;
    SIZE windowSize{0, 0};
    std::wstring source; // for log lines
    Budget ownBudget;
    Budget* budget = &ownBudget;

    // False once the layout has built as much as one layout may (logged once).
    bool TakeFromBudget()
    {
        // The 10000th request succeeds and the next one fails, as does each after it, until a new
        // outermost build resets the budget.
        if (budget->controls >= kMaxControlsPerLayout) {
            if (!budget->exhausted)
                QBT_LOG(logging::LOG_ERROR) << "DuiLib: layout " << source << " makes more than "
                                            << static_cast<unsigned long long>(kMaxControlsPerLayout)
                                            << " controls and includes; the rest is not built";
            budget->exhausted = true;
            return false;
        }
        ++budget->controls;
        return true;
    }

    // The resource module's layouts, parsed: their number is fixed, so the cache stays small.
    // Texts given by callers (CreateFromXml) are parsed each time and never kept.
    static std::shared_ptr<const pugi::xml_document> ParsedLayout(const std::string& xml)
    {
        static std::mutex lock;
        static std::unordered_map<std::string, std::shared_ptr<const pugi::xml_document>> parsed;
        // The lock covers parsing as well as lookup, so two threads asking for the same text parse
        // it once. Afterwards the const document is read without the lock, and the shared pointer
        // keeps it alive.
        std::lock_guard<std::mutex> guard(lock);
        // The key is the whole XML text, not the layout id, so ids with equal text share one
        // document.
        if (const auto it = parsed.find(xml); it != parsed.end())
            return it->second;
        auto document = std::make_shared<pugi::xml_document>();
        if (!document->load_buffer(xml.data(), xml.size()) || !document->document_element())
            return nullptr; // Load parses it again to say what is wrong
        parsed.emplace(xml, document);
        return document;
    }

    bool Load(const std::string& xml, const std::wstring& what, bool shared = false)
    {
        // The old state is cleared first: after a failed load Build returns null instead of
        // building the previous layout.
        source = what;
        loaded = false;
        doc.reset();
        if (xml.empty()) {
            QBT_LOG(logging::LOG_ERROR) << "DuiLib: layout " << what << " is missing or empty";
            return false;
        }
        // A null from the cache is not final. Control falls through to the parse below, whose
        // result supplies the reason and offset for the log. Failures are not cached, so a
        // malformed layout is logged on each load.
        if (shared) {
            doc = ParsedLayout(xml);
            loaded = doc != nullptr;
            if (loaded)
                return true;
        }
        auto document = std::make_shared<pugi::xml_document>();
        const pugi::xml_parse_result result = document->load_buffer(xml.data(), xml.size());
        if (!result) {
            QBT_LOG(logging::LOG_ERROR) << "DuiLib: layout " << what << " is malformed: " << result.description()
                                        << " at offset " << static_cast<long long>(result.offset);
            return false;
        }
        if (!document->document_element()) {
            QBT_LOG(logging::LOG_ERROR) << "DuiLib: layout " << what << " has no element";
            return false;
        }
        doc = std::move(document);
        loaded = true;
        return true;
    }

    void ApplyWindow(const pugi::xml_node& window, CPaintManagerUI* manager)
    {
        for (const pugi::xml_attribute& a : window.attributes()) {
            const std::wstring name = W(a.name());
            if (name == L"size") {
                // Starts at zero because ParseSize leaves it alone on failure, so a malformed size
                // is stored as 0,0. "800" alone gives 800,0.
                SIZE sz{0, 0};
                ParseSize(W(a.value()), sz);
                windowSize = sz;
                if (manager)
                    manager->SetInitSize(sz.cx, sz.cy);
            }
        }
    }

    void ApplyLayoutElement(const pugi::xml_node& node, CPaintManagerUI* manager, IDialogBuilderCallback* callback,
                            CControlUI* parent, int depth)
    {
        const std::wstring kind = W(node.name());
        if (kind == L"Font") {
            if (!manager)
                return;
            // Absent attributes read as empty text or as the given fallback, so a Font without
            // bold, underline or italic gets false for each, and one without a size gets 0.
            const std::wstring family = W(node.attribute("name").value());
            const int size = node.attribute("size").as_int(0);
            const bool bold = ParseBool(W(node.attribute("bold").value()));
            const bool underline = ParseBool(W(node.attribute("underline").value()));
            const bool italic = ParseBool(W(node.attribute("italic").value()));
            if (node.attribute("id")) {
                manager->AddFont(node.attribute("id").as_int(), family, size, bold, underline, italic);
            } else {
                manager->AddFont(family, size, bold, underline, italic);
            }
            if (ParseBool(W(node.attribute("default").value())))
                manager->SetDefaultFont(family, size, bold, underline, italic);
        } else if (kind == L"Default") {
            if (manager)
                manager->AddDefaultAttributeList(W(node.attribute("name").value()), W(node.attribute("value").value()));
        } else if (kind == L"Include") {
            // The outermost layout has depth 0. A layout that includes itself once is therefore
            // built at depths 0 to 8, and the include met at depth 8 is refused.
            if (depth >= kMaxIncludeDepth) {
                QBT_LOG(logging::LOG_ERROR) << "DuiLib: layout " << source << " includes too deeply";
                return;
            }
            const unsigned int id = node.attribute("source").as_uint(0);
            // A missing, zero or negative count means one copy; 5000 is cut to 1000 below.
            int count = std::max(1, node.attribute("count").as_int(1));
            if (count > kMaxIncludeCount) {
                QBT_LOG(logging::LOG_ERROR) << "DuiLib: layout " << source << " includes layout " << id << " " << count
                                            << " times; built " << kMaxIncludeCount << " times";
                count = kMaxIncludeCount;
            }
            Impl inner;
            inner.budget = budget;
            if (!inner.Load(LoadLayoutXml(id), std::to_wstring(id), true))
                return;
            // The text is loaded once and built count times. The index is tested before the
            // budget, so no unit is spent after the last copy: count 3 takes three units, plus
            // those of the controls inside.
            for (int i = 0; i < count && TakeFromBudget(); ++i) {
                CControlUI* built = inner.Build(callback, manager, parent, depth + 1);
                // With a parent the included controls belong to it; without one nothing would own them.
                if (built && !parent) {
                    QBT_LOG(logging::LOG_WARNING)
                        << "DuiLib: layout " << source << " includes layout " << id << " outside a container; dropped";
                    delete built;
                }
            }
        }
    }

    // Builds one control element and its children; null when its kind is unknown.
    CControlUI* BuildControl(const pugi::xml_node& node, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                             int depth)
    {
        const std::wstring kind = W(node.name());
        // Charged before the kind is looked up, so elements of unknown kind use up the budget too.
        if (!TakeFromBudget())
            return nullptr;
        CControlUI* control = nullptr;
        const auto& factories = Factories();
        const auto it = factories.find(kind);
        if (it != factories.end())
            control = it->second();
        // The callback is asked only for names the table lacks, so it adds kinds but cannot
        // replace a built-in one.
        if (!control && callback)
            control = callback->CreateControl(kind.c_str());
        if (!control) {
            QBT_LOG(logging::LOG_WARNING)
                << "DuiLib: layout " << source << " has unknown control kind '" << kind << "' at offset "
                << static_cast<long long>(node.offset_debug()) << "; skipped";
            return nullptr;
        }
        if (manager) {
            // The manager comes before the attributes, so setters that ask the control for it find
            // it. The parent is still null because the container is joined later, and false holds
            // back DoInit.
            control->SetManager(manager, nullptr, false);
            const std::wstring defaults = manager->GetDefaultAttributeList(kind);
            if (!defaults.empty())
                control->ApplyAttributeList(defaults);
        }
        // Runs after the defaults, in file order, so a value written on the element is set after
        // the default of the same name.
        for (const pugi::xml_attribute& a : node.attributes())
            control->SetAttribute(W(a.name()), W(a.value()));
        // Children are added while this control is itself not yet in a container, so the tree is
        // joined from the bottom up.
        if (node.first_child())
            BuildChildren(node, control, callback, manager, depth);
        return control;
    }

    // Builds the element children of node into parent; returns the first control built.
    CControlUI* BuildChildren(const pugi::xml_node& node, CControlUI* parent, IDialogBuilderCallback* callback,
                              CPaintManagerUI* manager, int depth)
    {
        CControlUI* first = nullptr;
        // A static_cast from void* adjusts nothing, so GetInterface must hand out exactly an
        // IContainerUI pointer under this name. A different base of the same object would give a
        // wrong address.
        IContainerUI* container = parent ? static_cast<IContainerUI*>(parent->GetInterface(L"IContainer")) : nullptr;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::wstring kind = W(child.name());
            // Children are taken in document order, so a Default affects controls built after it
            // and not the siblings before it.
            if (IsLayoutElement(kind)) {
                ApplyLayoutElement(child, manager, callback, parent, depth);
                continue;
            }
            if (parent && !container) {
                QBT_LOG(logging::LOG_WARNING) << "DuiLib: layout " << source << ": '" << kind
                                              << "' is inside a control that holds no children; skipped";
                continue;
            }
            CControlUI* control = BuildControl(child, callback, manager, depth);
            if (!control)
                continue;
            if (container) {
                // A successful Add hands the control over to the container. After a refusal it is
                // still owned here and has to be deleted.
                if (!container->Add(control)) {
                    delete control;
                    continue;
                }
            } else if (first) {
                // Without a parent only one root can be returned.
                QBT_LOG(logging::LOG_WARNING)
                    << "DuiLib: layout " << source << " has more than one root; '" << kind << "' dropped";
                delete control;
                continue;
            }
            if (!first)
                first = control;
        }
        return first;
    }

    CControlUI* Build(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent, int depth = 0)
    {
        if (!loaded)
            return nullptr;
        if (depth == 0)
            ownBudget = Budget{}; // each Create has the whole budget
        const pugi::xml_node top = doc->document_element();
        if (W(top.name()) == L"Window") {
            ApplyWindow(top, manager);
            return BuildChildren(top, parent, callback, manager, depth);
        }
        // A layout whose top element is itself a control.
        pugi::xml_document wrapper;
        // BuildChildren looks at the children of a node, so a top element that is a control needs
        // a node above it. It is copied because the loaded document is const and may be shared;
        // the copy lasts until the build returns.
        pugi::xml_node holder = wrapper.append_child("Holder");
        holder.append_copy(top);
        return BuildChildren(holder, parent, callback, manager, depth);
    }
};

CDialogBuilder::CDialogBuilder() : m_impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
CDialogBuilder::~CDialogBuilder() = default;

// Loads through the shared cache, so later calls for a text that parsed once go straight to
// building. Without a parent the returned root belongs to the caller; with one it is already
// inside that parent and must not be deleted separately.
CControlUI* CDialogBuilder::Create(UINT layoutId, const std::wstring& type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    (void)type; // "XML" and "xml" name the same resource kind
    if (!m_impl->Load(LoadLayoutXml(layoutId), std::to_wstring(layoutId), true))
        return nullptr;
    return m_impl->Build(callback, manager, parent);
}

// Unlike a layout id, the text is parsed on each call. The document stays loaded, so the overload
// without a layout can build it again.
CControlUI* CDialogBuilder::CreateFromXml(const std::string& xml, IDialogBuilderCallback* callback,
                                          CPaintManagerUI* manager, CControlUI* parent)
{
    if (!m_impl->Load(xml, L"(text)"))
        return nullptr;
    return m_impl->Build(callback, manager, parent);
}

// Builds a fresh set of controls from the last text loaded, with a full budget each time. Returns
// null when nothing is loaded.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent)
{
    return m_impl->Build(callback, manager, parent);
}

// Filled while building, not while loading: it stays 0,0 until a build meets a Window element with
// a size.
SIZE CDialogBuilder::GetWindowSize() const
{
    return m_impl->windowSize;
}

// Reports on the last load, not the build: it stays true when the layout loaded but produced no
// control.
bool CDialogBuilder::IsLoaded() const
{
    return m_impl->loaded;
}

// Serves built-in kinds only and returns null for others. The control comes bare, without manager,
// defaults or attributes, and the caller owns it.
CControlUI* CDialogBuilder::CreateControlByName(const std::wstring& kind)
{
    const auto it = Factories().find(kind);
    return it == Factories().end() ? nullptr : it->second();
}

} // namespace DuiLib
