/*
 * Plays an animated picture as the background of a control. Frames are loaded on first need, by
 * playing or by painting, and a timer of the paint manager then steps the frame index: each tick
 * advances it, asks for a repaint and arms the timer again with the new frame's own delay. Hiding
 * the control stops the timer but keeps the playing flag, so showing it resumes the animation.
 */
#include "duilib/UIGifAnim.h"

#include "bsx/Logging.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

struct CGifAnimUI::Frames {
    std::shared_ptr<const TImageData> image;
    TImageAttributes attr;
};

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI()
{
    if (m_pManager)
        m_pManager->KillTimer(this, static_cast<UINT>(kFrameTimerId));
}

const wchar_t* CGifAnimUI::GetClass() const
{
    return L"GifAnimUI";
}

void* CGifAnimUI::GetInterface(const std::wstring& name)
{
    if (name == L"GifAnim")
        return this;
    return CControlUI::GetInterface(name);
}

bool CGifAnimUI::LoadFrames()
{
    if (m_pFrames)
        return true;
    // A failed attempt is remembered, so a missing picture is not looked up and logged on each
    // paint; setting bkimage clears the mark.
    if (m_bLoadTried)
        return false;
    m_bLoadTried = true;
    auto frames = std::make_unique<Frames>();
    if (!ParseImageAttributes(m_sBkImage, frames->attr))
        return false;
    frames->image = CRenderEngine::GetImage(frames->attr.name, frames->attr.type);
    if (!frames->image || frames->image->FrameCount() == 0) {
        QBT_LOG(logging::LOG_WARNING) << "DuiLib: animation '" << m_sName << "' has no picture '" << frames->attr.name
                                      << "'";
        return false;
    }
    // Stored only once the image has at least one frame, which the modulo in the timer handler
    // relies on.
    m_pFrames = std::move(frames);
    return true;
}

int CGifAnimUI::GetFrameCount() const
{
    return m_pFrames ? m_pFrames->image->FrameCount() : 0;
}

void CGifAnimUI::ArmTimer()
{
    if (!m_pManager || !m_pFrames || m_pFrames->image->FrameCount() < 2)
        return;
    // Delays can differ between frames, hence a new timer setting per frame; one of zero or less
    // becomes 100 ms.
    int delay = m_pFrames->image->FrameDelayMs(m_nFrame);
    if (delay <= 0)
        delay = 100;
    m_pManager->SetTimer(this, static_cast<UINT>(kFrameTimerId), static_cast<UINT>(delay));
}

void CGifAnimUI::DoInit()
{
    if (m_bAutoPlay && IsVisible())
        PlayGif();
}

void CGifAnimUI::PlayGif()
{
    // Set even if loading fails, so that SetVisible tries again later.
    m_bPlaying = true;
    if (LoadFrames())
        ArmTimer();
}

void CGifAnimUI::PauseGif()
{
    m_bPlaying = false;
    if (m_pManager)
        m_pManager->KillTimer(this, static_cast<UINT>(kFrameTimerId));
}

void CGifAnimUI::StopGif()
{
    PauseGif();
    m_nFrame = 0;
    Invalidate();
}

void CGifAnimUI::SetVisible(bool visible)
{
    CControlUI::SetVisible(visible);
    if (!visible) {
        if (m_bPlaying && m_pManager)
            m_pManager->KillTimer(this, static_cast<UINT>(kFrameTimerId));
    } else if (m_bPlaying || m_bAutoPlay) {
        // With autoplay on, showing the control also restarts an animation that was paused or
        // stopped.
        PlayGif();
    }
}

void CGifAnimUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimerId) {
        if (!m_pFrames)
            return;
        // With 3 frames the index runs 0, 1, 2, 0.
        m_nFrame = (m_nFrame + 1) % m_pFrames->image->FrameCount();
        Invalidate();
        ArmTimer();
        return;
    }
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) {
        m_bPressed = IsEnabled() && Contains(event.ptMouse);
        return;
    }
    if (event.Type == UIEVENT_BUTTONUP) {
        const bool click = m_bPressed && Contains(event.ptMouse) && !event.bCanceled;
        m_bPressed = false;
        if (click && Activate() && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::PaintBkImage(cairo_t* cr)
{
    if (m_sBkImage.empty())
        return;
    if (!LoadFrames())
        return;
    // Drawn from a copy, so the parsed attributes stay as the layout gave them.
    TImageAttributes attr = m_pFrames->attr;
    attr.frame = m_nFrame;
    CRenderEngine::DrawImage(cr, *m_pFrames->image, m_rcItem, m_rcPaint, attr, GetScale());
}

void CGifAnimUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"autoplay") {
        SetAutoPlay(ParseBool(value));
    } else if (name == L"bkimage") {
        m_pFrames.reset();
        m_bLoadTried = false;
        m_nFrame = 0;
        CControlUI::SetAttribute(name, value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
