#pragma once

// An animated picture: its frames come from the GIF named by the background image (res='x.gif'),
// and a control timer of the paint manager advances them while playing. A press and release
// inside it is a click, as on a button: an enabled animation may stand for one.

#include <memory>
#include <vector>

#include "duilib/UIControl.h"

namespace DuiLib {

class CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    ~CGifAnimUI() override;
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetVisible(bool visible = true) override;
    void PaintBkImage(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    void PlayGif();
    void PauseGif();
    void StopGif();
    [[nodiscard]] bool IsPlaying() const { return m_bPlaying; }
    [[nodiscard]] bool IsAutoPlay() const { return m_bAutoPlay; }
    void SetAutoPlay(bool autoPlay) { m_bAutoPlay = autoPlay; }
    [[nodiscard]] int GetFrameCount() const;
    [[nodiscard]] int GetCurrentFrame() const { return m_nFrame; }

private:
    struct Frames;
    bool LoadFrames();
    void ArmTimer();

    static constexpr UINT_PTR kFrameTimerId = 0x6A1F;
    std::unique_ptr<Frames> m_pFrames;
    bool m_bLoadTried = false;
    bool m_bPlaying = false;
    bool m_bAutoPlay = true;
    bool m_bPressed = false;
    int m_nFrame = 0;
};

} // namespace DuiLib
