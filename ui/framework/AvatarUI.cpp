/*
 * Shows a person as a photo, as initials or as a background image, and turns a press and release
 * into a click. A new path is loaded at once through TakePicture or, with deferred loading on,
 * after a paint has found the photo absent and the timer has fired. With the round mask on,
 * painting copies the bitmap kept in m_circle, so changed content shows only once
 * UpdateAvatarBitmap has redrawn it. Requests are numbered, and only the answer to the latest is
 * taken.
 */
#include "ui/framework/AvatarUI.h"

#include <cmath>
#include <cwctype>
#include <vector>

#include "duilib/render/UIRender.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/QMPicture.h"

namespace {

// The control's own scale, for the picture's unit conversions.
class ControlScale final : public DuiLib::CScalable {
public:
    explicit ControlScale(double scale)
    {
        // Rounded, not cut: 1.15 * 100 falls just below 115 in floating point. A scale of 1.25
        // gives 125 percent and 120 DPI.
        const int percent = static_cast<int>(std::lround(scale * 100.0));
        SetDpiAndScaleFactor(96 * percent / 100, percent);
    }
};

Bsx::CStringT Trim(Bsx::CStringT text)
{
    text.Trim();
    return text;
}

// The right and bottom edges lie outside: between left 0 and right 40, x = 39 is inside and x = 40
// is not.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

CAvatarUI::CAvatarUI() = default;

// m_picture is left alone, since the cache owns it. m_alive goes with the members, so a late
// answer finds its weak pointer expired.
CAvatarUI::~CAvatarUI()
{
    if (m_circle)
        cairo_surface_destroy(m_circle);
    if (m_timerId)
        KillTimer(m_timerId);
}

Bsx::CStringT CAvatarUI::MakeInitials(const Bsx::CStringT& name)
{
    const Bsx::CStringT user = Trim(name);
    std::vector<Bsx::CStringT> words;
    size_t start = 0;
    // Two spaces in a row give an empty word, which is skipped: "anna  maria lee" yields three
    // words and the initials AM. An empty name passes once and yields none.
    while (start <= user.size()) {
        const size_t space = user.find(L' ', start);
        const Bsx::CStringT word =
            Trim(user.substr(start, space == Bsx::CStringT::npos ? Bsx::CStringT::npos : space - start));
        if (!word.empty())
            words.push_back(word);
        if (space == Bsx::CStringT::npos)
            break;
        start = space + 1;
    }
    Bsx::CStringT initials;
    if (!words.empty())
        initials += words[0][0];
    if (words.size() >= 2)
        initials += words[1][0];
    initials = Trim(initials);
    initials.MakeUpper();
    // Only the first letter decides: "Éva Nagy" gives É alone, while "Anna Éva" keeps both
    // letters.
    if (initials.size() > 1 && static_cast<uint32_t>(initials[0]) > 0x7F)
        initials = initials.substr(0, 1);
    return initials;
}

void CAvatarUI::Repaint()
{
    ++m_invalidates;
    Invalidate();
}

// ----- Photo --------------------------------------------------------------------------------------

void CAvatarUI::TakePicture(bool reload)
{
    const uint64_t ticket = ++m_loadTicket;
    // Set before the request, so an answer given within the call would not be overwritten.
    m_loading = true;
    std::weak_ptr<bool> alive = m_alive;
    CQMPicture::RequestFilePicture(1, 0, 0, 0, 0, m_picturePath, reload, [this, alive, ticket](IQMUIPicEx* picture) {
        // The order matters: m_loadTicket is a member, so it may be read only after alive has
        // shown that the control still exists.
        if (alive.expired() || ticket != m_loadTicket)
            return; // the control went, or asked for another photo since
        m_loading = false;
        m_picture = picture;
        // A file that cannot be shown is forgotten, so painting does not try it again.
        if (!m_picture)
            m_picturePath.clear();
        if (m_roundMask)
            UpdateAvatarBitmap();
        Repaint();
    });
}

// Without deferred loading every call makes a request, even for the same path, and the earlier
// photo stays until the answer comes. With it, only the state is reset here, and the next paint
// arms the timer.
void CAvatarUI::SetAvatar(bool reload, const Bsx::CStringT& path)
{
    if (!m_loadWhenVisible) {
        m_picturePath = path;
        TakePicture(reload);
        Repaint();
        return;
    }
    if (!reload && !m_picturePath.empty() && path.CompareNoCase(m_picturePath.c_str()) == 0)
        return;
    // PaintBkImage arms a timer only while m_timerId is 0, so stopping the old one gives the new
    // path its full delay.
    if (m_timerId) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
    m_picturePath = path;
    m_picture = nullptr;
    // While this is set, PaintBkImage does not take the cached picture; OnTimer passes the flag to
    // TakePicture.
    m_reloadPending = reload;
    ++m_loadTicket; // an answer still coming for the old path is not taken
    // A stale answer returns before it clears this flag; left set, it would keep PaintBkImage from
    // arming the timer for the new path.
    m_loading = false;
    Repaint();
}

void CAvatarUI::SetAvatarImage(bool reload, const Bsx::CStringT& path)
{
    SetAvatar(reload, path);
}

// Unlike SetAvatarImage, this drops a repeated path in both loading modes unless forced. With
// deferred loading on, it still waits for a paint and the timer.
void CAvatarUI::SetAvatarImageNow(const Bsx::CStringT& path, bool force)
{
    if (!force && !m_picturePath.empty() && path.CompareNoCase(m_picturePath.c_str()) == 0)
        return;
    SetAvatar(force, path);
}

void CAvatarUI::OnTimer(uintptr_t id)
{
    if (id != m_timerId)
        return;
    // The timer serves one load. From here m_loading, set by TakePicture, keeps paints from arming
    // another until the answer comes.
    KillTimer(m_timerId);
    m_timerId = 0;
    const bool reload = m_reloadPending;
    m_reloadPending = false;
    TakePicture(reload);
    Repaint();
}

void CAvatarUI::SetUserName(const Bsx::CStringT& name)
{
    m_userName = Trim(name);
    m_initials = MakeInitials(name);
    // The initials are drawn into the bitmap, so a new name needs a rebuild before the repaint.
    if (m_roundMask)
        UpdateAvatarBitmap();
    Repaint();
}

// ----- Painting -----------------------------------------------------------------------------------

void CAvatarUI::PaintContent(cairo_t* cr, const RECT& pixels)
{
    const double scale = GetScale();
    // The same order of choice as the unmasked branches of PaintBkImage; keep the two in step.
    if (m_picture) {
        ControlScale controlScale(scale);
        m_picture->DrawWithGdiPlus(0, cr, DuiLib::CHighDpi::ToLogic(pixels, &controlScale), false, &controlScale);
        return;
    }
    // Filled even when there are no initials; the background image then goes on top.
    if (m_initialsColor != 0)
        DuiLib::CRenderEngine::DrawColor(cr, pixels, GetAdjustColor(m_initialsColor));
    if (!m_initials.empty()) {
        DuiLib::TFontInfo font = m_pManager ? m_pManager->GetFont(m_font) : DuiLib::TFontInfo{};
        DuiLib::CRenderEngine::DrawText(cr, pixels, m_initials, 0xFFFFFFFF, font,
                                        DT_CENTER | DT_VCENTER | DT_SINGLELINE, scale);
        return;
    }
    if (!m_sBkImage.empty())
        DuiLib::CRenderEngine::DrawImageString(cr, pixels, pixels, m_sBkImage, scale);
}

void CAvatarUI::PaintBkImage(cairo_t* cr)
{
    if (!m_reloadPending && !m_picture && !m_picturePath.empty())
        m_picture = CQMPicture::FindFilePicture(m_picturePath);
    // Painting is what starts a deferred load, so a control that is not painted requests nothing.
    // A running timer or a request under way keeps repeated paints from starting another wait.
    if (m_loadWhenVisible && !m_picture && !m_picturePath.empty() && !m_timerId && !m_loading)
        m_timerId = SetTimer(0, kDeferredLoadMs);
    // With no bitmap yet, for example before the control has a size, the square branches below are
    // used.
    if (m_roundMask && m_circle) {
        cairo_save(cr);
        cairo_set_source_surface(cr, m_circle, m_rcItem.left, m_rcItem.top);
        // The filter belongs to the pattern that the call above has just installed, so it must be
        // set after it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
    } else if (m_picture) {
        ControlScale controlScale(GetScale());
        RECT logical = DuiLib::CHighDpi::ToLogic(m_rcItem, &controlScale);
        // The inset is in logical units: at scale 1.5 a control 60 pixels wide is 40 units, and
        // the photo gets 36 of them, or 54 pixels.
        if (!m_frameImage.empty())
            logical = RECT{logical.left + 2, logical.top + 2, logical.right - 2, logical.bottom - 2};
        m_picture->DrawWithGdiPlus(0, cr, logical, false, &controlScale);
    } else {
        if (m_initialsColor != 0)
            DuiLib::CRenderEngine::DrawColor(cr, m_rcItem, GetAdjustColor(m_initialsColor));
        if (!m_initials.empty()) {
            DuiLib::TFontInfo font = m_pManager ? m_pManager->GetFont(m_font) : DuiLib::TFontInfo{};
            DuiLib::CRenderEngine::DrawText(cr, m_rcItem, m_initials, 0xFFFFFFFF, font,
                                            DT_CENTER | DT_VCENTER | DT_SINGLELINE, GetScale());
        } else {
            DuiLib::CControlUI::PaintBkImage(cr);
        }
    }
    // Drawn last, over the content. A frame that cannot be drawn is forgotten, so later paints
    // neither retry it nor inset the photo.
    if (!m_frameImage.empty() && !DrawImage(cr, m_frameImage))
        m_frameImage.clear();
}

// Draws the content into one surface, then copies it through an elliptical clip into a second,
// which m_circle owns until the next rebuild or the destructor. The old bitmap goes first, so an
// early return leaves none rather than an outdated one.
void CAvatarUI::UpdateAvatarBitmap()
{
    if (m_circle) {
        cairo_surface_destroy(m_circle);
        m_circle = nullptr;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* content = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* circle = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports a failed creation as a surface in an error state, not as null, so both can be
    // destroyed whichever failed.
    if (cairo_surface_status(content) != CAIRO_STATUS_SUCCESS || cairo_surface_status(circle) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(content);
        cairo_surface_destroy(circle);
        return;
    }
    cairo_t* cr = cairo_create(content);
    PaintContent(cr, RECT{0, 0, width, height});
    cairo_destroy(cr);
    // Opacity from a smoothed ellipse 2 pixels inside the edge; colours stay premultiplied.
    cr = cairo_create(circle);
    // The unit circle is stretched to the ellipse: 40 by 40 pixels gives radii of 18.
    // cairo_restore undoes the transform but keeps the path, so the clip has that shape while the
    // content is copied unscaled.
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, (width - 4) / 2.0, (height - 4) / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_clip(cr);
    cairo_set_source_surface(cr, content, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(content);
    m_circle = circle;
}

void CAvatarUI::SetPos(RECT rc, bool needInvalidate)
{
    // Read before the base class stores the new rectangle. A move alone keeps the bitmap, which is
    // drawn relative to the control's corner.
    const int oldWidth = GetWidth();
    const int oldHeight = GetHeight();
    DuiLib::CControlUI::SetPos(rc, needInvalidate);
    if (m_roundMask && (GetWidth() != oldWidth || GetHeight() != oldHeight))
        UpdateAvatarBitmap();
}

// ----- Input --------------------------------------------------------------------------------------

bool CAvatarUI::Activate()
{
    if (!DuiLib::CControlUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DuiLib::DUI_MSGTYPE_CLICK);
    return true;
}

void CAvatarUI::DoEvent(DuiLib::TEventUI& event)
{
    using namespace DuiLib;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        // A double click counts as a press, so its release can click again. Captured records that
        // the press began here, pushed that the pointer is inside now.
        if (Inside(m_rcItem, event.ptMouse) && IsEnabled())
            m_buttonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        break;
    case UIEVENT_MOUSEMOVE:
        if (m_buttonState & UISTATE_CAPTURED) {
            if (Inside(m_rcItem, event.ptMouse))
                m_buttonState |= UISTATE_PUSHED;
            else
                m_buttonState &= ~UISTATE_PUSHED;
        }
        break;
    case UIEVENT_BUTTONUP:
        if (m_buttonState & UISTATE_CAPTURED) {
            // Activate comes last, so a release outside or with clicks disabled sends nothing. The
            // control must outlive the notification, because m_buttonState is written afterwards.
            const bool activated = Inside(m_rcItem, event.ptMouse) && m_clickEnabled && Activate();
            m_buttonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            // A release that became a click is not passed to the base class.
            if (activated)
                return;
        }
        break;
    case UIEVENT_MOUSEENTER:
        m_buttonState |= UISTATE_HOT;
        if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEENTER);
        break;
    case UIEVENT_MOUSELEAVE:
        m_buttonState &= ~UISTATE_HOT;
        if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSELEAVE);
        break;
    case UIEVENT_SETCURSOR:
        // No cursor shapes on a touch screen; the request is taken so it goes no further.
        if (m_handCursor)
            return;
        break;
    default:
        break;
    }
    DuiLib::CControlUI::DoEvent(event);
}

void CAvatarUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"frameimage") {
        m_frameImage = value;
        Repaint();
    } else if (name == L"font") {
        m_font = DuiLib::ParseInt(value, 0);
        Repaint();
    } else if (name == L"bubblefont") {
        m_bubbleFont = DuiLib::ParseInt(value, 0);
        Repaint();
    } else if (name == L"bubblebkimage") {
        m_bubbleBkImage = value;
        Repaint();
    } else if (name == L"bubbleminwidth") {
        m_bubbleMinWidth = DuiLib::ParseInt(value, 0);
    } else if (name == L"showhandcursor") {
        // Only the exact text "true" turns this and the other switches below on; "True" or "1"
        // turns them off.
        m_handCursor = value == L"true";
    } else if (name == L"enableclick") {
        m_clickEnabled = value == L"true";
    } else if (name == L"useroundmask") {
        // Only the flag changes here. The bitmap is made by the next UpdateAvatarBitmap, on a new
        // name, an answered photo request or a size change.
        m_roundMask = value == L"true";
    } else if (name == L"loadimagewhenvisible") {
        m_loadWhenVisible = value == L"true";
    } else {
        DuiLib::CControlUI::SetAttribute(name, value);
    }
}

void RegisterAvatarControl()
{
    MainWindow::RegisterControlFactory(CAvatarUI::kClassName,
                                       [](DuiLib::CPaintManagerUI*, DuiLib::IDialogBuilderCallback*) {
                                           // The cast makes the lambda return the base pointer
                                           // type. It keeps no pointer itself, so the new control
                                           // belongs to the caller.
                                           return static_cast<DuiLib::CControlUI*>(new CAvatarUI);
                                       });
}
