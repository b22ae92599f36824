#pragma once

// One paint manager per top-level window (or none, for tests and offscreen pages): it holds the
// control tree's root, routes the window's input to controls (hit testing, per-pointer capture,
// focus, keys), dispatches notifications, runs control timers, keeps the font table, and paints
// the dirty part of the tree into the window's surface or an offscreen image.
//
// Removing a control while one of its events or notifications is dispatched defers its deletion
// until the outermost dispatch has returned.

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "duilib/UIControl.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

class COptionUI;

// Pixels to paint into: ARGB32 (cairo layout), the window's back buffer.
struct TPaintSurface {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    // The window row of the surface's first row: a window drawn band by band hands out one band
    // of rows at a time.
    int top = 0;
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Binds the manager to a window (null: no window; painting goes to an offscreen image).
    void Init(HWND hwnd = nullptr, const std::wstring& name = {});
    [[nodiscard]] HWND GetPaintWindow() const { return m_hWndPaint; }
    [[nodiscard]] const std::wstring& GetName() const { return m_sName; }

    // Resources of the program (kept for the start-up calls; the resource module is reslib's).
    static void SetInstance(void* instance);
    [[nodiscard]] static void* GetInstance();
    static void SetResourceInstance(void* instance);
    [[nodiscard]] static void* GetResourceInstance();
    static void SetResourcePath(const std::wstring& path);
    [[nodiscard]] static const std::wstring& GetResourcePath();
    [[nodiscard]] static std::wstring GetInstancePath();
    static void SetResourceDll(void* instance) { SetResourceInstance(instance); }

    // Where Paint() draws and how the result is shown; without it Paint() draws offscreen.
    // lock(out, area) gives the surface to draw `area` into: all of the window, or a band of its rows
    // from area.top; Paint draws what the band holds and asks again for the rest, then presents.
    void SetPaintTarget(std::function<bool(TPaintSurface&, const RECT&)> lock,
                        std::function<void(const RECT*)> present);
    // Client size in pixels (also taken from WM_SIZE).
    void SetClientSize(int cx, int cy);
    [[nodiscard]] SIZE GetClientSize() const { return m_szClient; }
    // Size the "Window" element of a layout asked for (layout units).
    void SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }
    [[nodiscard]] SIZE GetInitSize() const { return m_szInitWindowSize; }

    // DPI: 96 is scale 1.0.
    void SetDPI(int dpi);
    [[nodiscard]] int GetDPI() const { return m_nDPI; }
    [[nodiscard]] double GetDPIScale() const { return m_nDPI / 96.0; }
    void SetScale(int percent) { SetDPI(96 * percent / 100); }
    [[nodiscard]] int GetScale() const { return m_nDPI * 100 / 96; }

    // The tree. AttachDialog takes ownership of the root and initialises it; the previous root is
    // destroyed (later, when inside a dispatch).
    bool AttachDialog(CControlUI* root);
    [[nodiscard]] CControlUI* GetRoot() const { return m_pRoot; }
    // Attaches a subtree to this manager and runs DoInit of controls not yet initialised.
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Whether a control lies in this manager's tree.
    [[nodiscard]] bool IsOwnControl(const CControlUI* control) const;

    // Lookup.
    [[nodiscard]] CControlUI* FindControl(POINT pt) const;
    [[nodiscard]] CControlUI* FindControl(const std::wstring& name) const;
    [[nodiscard]] CControlUI* FindSubControlByName(CControlUI* parent, const std::wstring& name) const;
    [[nodiscard]] CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;

    // Notifications.
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    // Asynchronous notifications are delivered on a later loop turn (dropped if the sender dies).
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* control, const std::wstring& type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);

    // Window messages: true when taken (result in lResult).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // The loop's first look at every message; true when a paint manager took it.
    static bool TranslateMessage(const MSG* msg);
    // Every live paint manager (one per window).
    [[nodiscard]] static const std::vector<CPaintManagerUI*>& GetPaintManagers();
    // False from the start of the manager's destruction on, for whoever keeps its address.
    [[nodiscard]] std::weak_ptr<const bool> Liveness() const { return m_alive; }

    // Focus and capture.
    [[nodiscard]] CControlUI* GetFocus() const { return m_pFocus; }
    // Whether the window has the keyboard (its focus messages say so).
    [[nodiscard]] bool IsWindowActive() const { return m_bWindowActive; }
    void SetWindowActive(bool active);
    void SetFocus(CControlUI* control);
    // Moves the focus to the next (or previous) tab stop; false when there is none.
    bool SetNextTabControl(bool forward = true);
    // Which controls Tab may land on at all (what lies on top, not a page kept beneath it); every
    // tab stop when none is set.
    void SetTabStopFilter(std::function<bool(const CControlUI*)> filter) { m_tabStopFilter = std::move(filter); }
    // The control a pointer went down on (pointer id; the mouse is kMousePointerId).
    [[nodiscard]] CControlUI* GetCapture(UINT pointerId = kMousePointerId) const;
    void SetCapture(CControlUI* control, UINT pointerId = kMousePointerId);
    void ReleaseCapture(UINT pointerId = kMousePointerId);
    [[nodiscard]] CControlUI* GetHot() const { return m_pEventHover; }
    static constexpr UINT kMousePointerId = 0xFFFFFFFFu;

    // Control timers: UIEVENT_TIMER with wParam = id to the control. Setting an id again re-arms it.
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();

    // Font table by index: this manager's own fonts, then the shared table (UIFontTable.h), then
    // the default font.
    int AddFont(int index, const std::wstring& family, int size, bool bold = false, bool underline = false,
                bool italic = false);
    int AddFont(const std::wstring& family, int size, bool bold = false, bool underline = false, bool italic = false);
    [[nodiscard]] const TFontInfo& GetFont(int index) const;
    [[nodiscard]] bool HasFont(int index) const;
    [[nodiscard]] const TFontInfo& GetDefaultFontInfo() const { return m_defaultFont; }
    void SetDefaultFont(const std::wstring& family, int size, bool bold = false, bool underline = false,
                        bool italic = false);
    [[nodiscard]] int GetCustomFontCount() const { return static_cast<int>(m_fonts.size()); }
    void RemoveAllFonts() { m_fonts.clear(); }

    // Pictures registered by key (the program's own bitmaps); they stay for the process.
    bool AddImage(const std::wstring& key, const uint8_t* argb, int width, int height, bool alpha);
    [[nodiscard]] bool HasImage(const std::wstring& key) const;

    // Attribute defaults per control kind from the layouts' <Default> elements.
    void AddDefaultAttributeList(const std::wstring& kind, const std::wstring& list);
    [[nodiscard]] std::wstring GetDefaultAttributeList(const std::wstring& kind) const;

    // Painting.
    void Invalidate();
    void Invalidate(const RECT& rc);
    [[nodiscard]] RECT GetDirtyRect() const { return m_rcDirty; }
    void NeedUpdate()
    {
        m_bUpdateNeeded = true;
        Invalidate();
    }
    [[nodiscard]] bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Lays out when needed and paints the dirty part; false when there was nothing to paint.
    bool Paint();
    // All of the window painted afresh in one pass into `pixels` (client width * height, ARGB32),
    // as a window drawn in one surface draws it: nothing is presented, what is dirty stays dirty.
    bool PaintWholeInto(std::vector<uint32_t>& pixels);
    // Lays the tree out now if something changed (positions are then current without painting).
    void UpdateLayout();
    // Offscreen image of the last Paint() without a paint target (null before).
    [[nodiscard]] cairo_surface_t* GetOffscreenSurface() const { return m_pOffscreen; }
    [[nodiscard]] bool SavePng(const std::string& path) const;
    // A measuring context (for text sizes before the first paint).
    [[nodiscard]] cairo_t* GetMeasureContext();

    // Option groups.
    void AddOptionGroup(const std::wstring& group, COptionUI* option);
    [[nodiscard]] std::vector<COptionUI*> GetOptionGroup(const std::wstring& group) const;
    void RemoveOptionGroup(const std::wstring& group, COptionUI* option);

    // Dispatch bookkeeping: a control handed here is destroyed when the outermost dispatch returns.
    [[nodiscard]] bool IsDispatching() const { return m_nDispatchDepth > 0; }
    void AddDelayedCleanup(CControlUI* control);
    // Forgets every reference to a control that is going away (focus, capture, hot, timers, queue).
    void ReapObjects(CControlUI* control);

    // Sends a built event to a control within the dispatch guard (the main window's own routing).
    void SendEvent(CControlUI* control, TEventUI& event);

private:
    struct TimerInfo {
        CControlUI* control = nullptr;
        UINT localId = 0;
        UINT_PTR threadTimerId = 0;
    };
    class DispatchScope;

    void FlushDelayedCleanup();
    void DispatchNotify(TNotifyUI& msg);
    void PostAsyncFlush();
    void FlushAsyncNotify();
    void HandlePointerDown(UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam, bool dblclk);
    void HandlePointerMove(UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam);
    void HandlePointerUp(UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam);
    void HandleHover(POINT pt);
    // Ends a press the pointer will not release here: the control it went down on hears the
    // pointer leave and a cancelled button-up at the pointer's last point.
    void CancelPointer(UINT pointerId);
    // Every press ends, and the hover with it (WM_CANCELMODE).
    void CancelMode();
    void EndHover();
    void HandleKey(int type, WPARAM wParam, LPARAM lParam);
    void OnTimerFired(UINT_PTR threadTimerId);
    void LayoutIfNeeded();
    void PaintInto(cairo_surface_t* surface, const RECT& rc, bool fresh = false);
    void CollectTabStops(CControlUI* control, std::vector<CControlUI*>& out) const;
    [[nodiscard]] SIZE PaintSize() const;
    static void DetachTree(CControlUI* control);

    HWND m_hWndPaint = nullptr;
    std::wstring m_sName;
    SIZE m_szClient{0, 0};
    SIZE m_szInitWindowSize{0, 0};
    int m_nDPI = 96;
    CControlUI* m_pRoot = nullptr; // owned
    CControlUI* m_pFocus = nullptr;
    // The key last pressed and the control its press went to: its release goes there only
    // (compared, never read through).
    WPARAM m_keyDown = 0;
    const CControlUI* m_keyDownOn = nullptr;
    bool m_bWindowActive = false;
    std::function<bool(const CControlUI*)> m_tabStopFilter;
    CControlUI* m_pEventHover = nullptr;
    std::map<UINT, CControlUI*> m_captures;
    POINT m_ptLastMouse{0, 0};
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_filters;
    std::vector<TNotifyUI> m_asyncNotify;
    UINT_PTR m_asyncTimer = 0;
    UINT_PTR m_paintTimer = 0;
    // Cleared when the manager is destroyed, so dispatches running at that moment stop touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<TimerInfo> m_timers;
    std::map<int, TFontInfo> m_fonts;
    TFontInfo m_defaultFont;
    std::map<std::wstring, std::wstring> m_defaultAttributes;
    std::map<std::wstring, std::vector<COptionUI*>> m_optionGroups;
    std::vector<CControlUI*> m_delayedCleanup;
    int m_nDispatchDepth = 0;
    bool m_bUpdateNeeded = true;
    bool m_bFirstLayout = true;
    bool m_bDestroying = false;
    RECT m_rcDirty{0, 0, 0, 0};
    std::function<bool(TPaintSurface&, const RECT&)> m_lockSurface;
    std::function<void(const RECT*)> m_present;
    cairo_surface_t* m_pOffscreen = nullptr;
    cairo_surface_t* m_pMeasureSurface = nullptr;
    cairo_t* m_pMeasureContext = nullptr;
};

} // namespace DuiLib
