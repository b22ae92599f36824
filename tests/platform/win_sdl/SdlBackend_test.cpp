// The SDL back-end of the windowing layer, run on SDL's off-screen video driver: SDL events pushed
// into SDL's own queue must come out as the window messages the program handles.

#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/Timers.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"
#include "win/Window.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One message as the window got it, with both parameters raw, so each test unpacks them with the
// same macros the program would use.
struct Got {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A real top-level window that logs what reaches it. The log is the evidence in most tests here:
// they push SDL events, run the loop, then look at what was recorded.
class RecordingTopLevel : public win::TopLevelWindow {
public:
    // In order of arrival. It grows until a test clears it, so a count taken from it covers
    // everything since the last clear.
    std::vector<Got> got;
    // False hands every message on to the default processing too (after recording it).
    bool handleAll = true;
    // Optional hook. It returns nothing and is not given the handled flag, so it can react to a
    // message but not change its outcome.
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        // Recorded before anything else, so a message appears in the log whether or not it goes on
        // to the default processing, and the hook already finds it there.
        got.push_back({msg, wParam, lParam});
        handled = handleAll || msg == WM_CLOSE; // never destroyed behind the test's back
        if (onMessage)
            onMessage(msg, wParam, lParam);
        return 0;
    }

    // Filters the log and keeps its order. A message is added once per matching entry, so a kind
    // listed twice would also be returned twice.
    [[nodiscard]] std::vector<Got> Only(std::initializer_list<UINT> kinds) const
    {
        std::vector<Got> out;
        for (const Got& g : got)
            for (UINT k : kinds)
                if (g.msg == k)
                    out.push_back(g);
        return out;
    }
};

// Tests that expect one message count over this whole set, so an extra move or a stray second
// button message makes them fail too.
constexpr std::initializer_list<UINT> kMouseKinds = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                     WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_MOUSEWHEEL};
constexpr std::initializer_list<UINT> kPointerKinds = {WM_POINTERDOWN, WM_POINTERUPDATE, WM_POINTERUP};
// WM_CHAR is among the key kinds on purpose: a key that wrongly types a character, or a text event
// that wrongly makes a key message, changes the count.
constexpr std::initializer_list<UINT> kKeyKinds = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR};

// Takes the event by value, so a caller can alter its own and push it again. SDL returns 1 when
// the event was queued, 0 when a filter dropped it and a negative number on failure. The assertion
// leaves this helper but not the calling test, which carries on with the failure recorded.
void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A pushed event reaches the window when the loop runs, so tests call this between pushing and
// checking.
void RunPending()
{
    win::MessageLoop::Current()->RunPending();
}

// Gives each test a fresh full-screen window on the SDL back-end, and builders for SDL events
// addressed to it. The back-end itself is chosen once for the whole suite.
class SdlBackendTest : public ::testing::Test {
public:
    // Runs once, before the first SetUp. The result is dropped here because SetUp checks for every
    // test that the back-end is really in use.
    static void SetUpTestSuite()
    {
        // Before anything touches the video system: the SDL back-end, on a driver that needs no
        // display.
        (void)win::UseSdlBackendForTesting("offscreen");
    }

    void SetUp() override
    {
        ASSERT_FALSE(win::IsHeadless()) << "the SDL back-end did not start on the off-screen driver";
        window = std::make_unique<RecordingTopLevel>();
        ASSERT_TRUE(window->Create(L"", L"SDL back-end test", 0, true));
        window->Show(true);
        RunPending(); // what SDL says about the new window itself
        // Creating and showing the window produces messages of its own; without this they would
        // count in the tests that expect an exact number.
        window->got.clear();
        // The modifier state belongs to SDL, not to the window, so it would otherwise carry over
        // from one test to the next.
        SDL_SetModState(KMOD_NONE);
    }

    // The order matters: the window goes first, then the loop runs what its destruction left
    // behind, and last the queue is emptied so that the next test does not receive this one's
    // events.
    void TearDown() override
    {
        window.reset();
        RunPending();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // SDL events name their window by this number rather than by the HWND, so every builder below
    // needs it.
    [[nodiscard]] uint32_t Id(const RecordingTopLevel& w) const
    {
        return win::VideoSystem::Get().SdlIdFor(w.GetHWND());
    }

    // The state is SDL's mask of held buttons, as in SDL_BUTTON_LMASK. The which field names the
    // mouse; SDL_TOUCH_MOUSEID there marks a motion SDL made up from a finger.
    SDL_Event Motion(int x, int y, Uint32 state = 0, Uint32 which = 0) const
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = Id(*window);
        e.motion.which = which;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    // A click count of 2 on a press is how SDL reports a double click; there is no separate event
    // for it.
    SDL_Event Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1, Uint32 which = 0) const
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = Id(*window);
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // Positions are fractions of the window from 0 to 1, not pixels, as SDL reports fingers. The
    // touch device and the finger together tell one contact from another.
    SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) const
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = Id(*window);
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        return e;
    }

    // The modifiers travel inside the event, so a test can say Ctrl is held without pushing a Ctrl
    // press first. The sym depends on the keyboard layout, the scancode on the key's place.
    SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat = false) const
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = Id(*window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        return e;
    }

    // The meaning of the two data values depends on the kind; for a size change they are the new
    // width and height. The window is a parameter so that a test with two windows can address
    // either.
    SDL_Event WindowEvent(const RecordingTopLevel& w, Uint8 kind, int data1 = 0, int data2 = 0) const
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = Id(w);
        e.window.event = kind;
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }

    // Created in SetUp and destroyed in TearDown, so no test sees a window that an earlier one has
    // resized or painted.
    std::unique_ptr<RecordingTopLevel> window;
};

TEST_F(SdlBackendTest, FullScreenWindowCoversItsDisplay)
{
    const std::vector<win::DisplayInfo> displays = win::EnumDisplays();
    ASSERT_FALSE(displays.empty());
    const RECT& b = displays[0].bounds;
    const SIZE size = window->GetClientSize();
    EXPECT_EQ(size.cx, b.right - b.left);
    EXPECT_EQ(size.cy, b.bottom - b.top);
    // SDL numbers its windows from 1, so 0 here would mean the HWND has no SDL window behind it.
    EXPECT_NE(Id(*window), 0u);
}

TEST_F(SdlBackendTest, MouseEventsBecomeMouseMessagesWithClientCoordinates)
{
    // The event is built through the fixture when its turn comes, because it has to carry the id
    // of the current window.
    struct Case {
        const char* what;
        std::function<SDL_Event(const SdlBackendTest&)> event;
        UINT msg;
        WPARAM wParam;
        int x;
        int y;
    };
    // The rows run in order on one window and form whole gestures: press, drag, release. The
    // wParam is the button state after the event, so a press carries its own button and the
    // release carries 0. A double click replaces the second press instead of following it, and its
    // release is an ordinary one.
    const Case cases[] = {
        {"move", [](const SdlBackendTest& t) { return t.Motion(10, 20); }, WM_MOUSEMOVE, 0, 10, 20},
        {"left down", [](const SdlBackendTest& t) { return t.Button(true, SDL_BUTTON_LEFT, 30, 40); }, WM_LBUTTONDOWN,
         MK_LBUTTON, 30, 40},
        {"drag", [](const SdlBackendTest& t) { return t.Motion(35, 45, SDL_BUTTON_LMASK); }, WM_MOUSEMOVE, MK_LBUTTON,
         35, 45},
        {"drag out of the window", [](const SdlBackendTest& t) { return t.Motion(-5, -7, SDL_BUTTON_LMASK); },
         WM_MOUSEMOVE, MK_LBUTTON, -5, -7},
        {"left up", [](const SdlBackendTest& t) { return t.Button(false, SDL_BUTTON_LEFT, 36, 46); }, WM_LBUTTONUP, 0,
         36, 46},
        {"double click", [](const SdlBackendTest& t) { return t.Button(true, SDL_BUTTON_LEFT, 36, 46, 2); },
         WM_LBUTTONDBLCLK, MK_LBUTTON, 36, 46},
        {"its up", [](const SdlBackendTest& t) { return t.Button(false, SDL_BUTTON_LEFT, 36, 46, 2); }, WM_LBUTTONUP, 0,
         36, 46},
        {"right down", [](const SdlBackendTest& t) { return t.Button(true, SDL_BUTTON_RIGHT, 500, 300); },
         WM_RBUTTONDOWN, MK_RBUTTON, 500, 300},
        {"right up", [](const SdlBackendTest& t) { return t.Button(false, SDL_BUTTON_RIGHT, 500, 300); }, WM_RBUTTONUP,
         0, 500, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->got.clear();
        Push(c.event(*this));
        RunPending();
        const std::vector<Got> got = window->Only(kMouseKinds);
        // One event gives exactly one message; a press that also sent a move would fail here.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].msg, c.msg);
        EXPECT_EQ(got[0].wParam, c.wParam);
        // These macros read each 16-bit half as signed, which the drag outside the window depends
        // on: -5 is stored as 0xFFFB and must come back as -5, not 65531.
        EXPECT_EQ(GET_X_LPARAM(got[0].lParam), c.x);
        EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), c.y);
    }
}

TEST_F(SdlBackendTest, ButtonStateFollowsTheQueueNotSdlsCurrentState)
{
    // Down and up arrive in one pump: the down still reports the button held.
    Push(Button(true, SDL_BUTTON_LEFT, 5, 5));
    // Pushed before the loop runs, so both wait in the queue together. Pushing an event does not
    // change the mouse state SDL keeps, so the held button can be known only from the events
    // themselves.
    Push(Button(false, SDL_BUTTON_LEFT, 5, 5));
    RunPending();
    const std::vector<Got> got = window->Only(kMouseKinds);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(got[1].msg, WM_LBUTTONUP);
    EXPECT_EQ(got[1].wParam & MK_LBUTTON, 0u);
}

// One notch is 120, the Windows wheel unit. Two notches towards the user give -2 * 120 = -240, and
// a flipped wheel has its sign turned back, so 1 becomes -120.
TEST_F(SdlBackendTest, WheelCarriesNotchesAndPosition)
{
    struct Case {
        int y;
        Uint32 direction;
        int delta;
    };
    const Case cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, 120}, {-2, SDL_MOUSEWHEEL_NORMAL, -240}, {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (const Case& c : cases) {
        window->got.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = Id(*window);
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        e.wheel.mouseX = 70;
        e.wheel.mouseY = 80;
        Push(e);
        RunPending();
        const std::vector<Got> got = window->Only(kMouseKinds);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].msg, WM_MOUSEWHEEL);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), c.delta);
        EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 70);
        EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 80);
    }
}

TEST_F(SdlBackendTest, TouchArrivesOnceAsPointerMessagesAndSdlsMouseCopyIsDropped)
{
    const SIZE size = window->GetClientSize();
    // A tap as SDL reports it: the finger, and the mouse events it makes up from the finger.
    Push(Finger(SDL_FINGERDOWN, 7, 1, 0.5f, 0.25f));
    // The touch mouse id marks this as a copy of the finger. Letting it through would make the
    // program see the same tap twice, once as a pointer and once as a mouse.
    Push(Motion(size.cx / 2, size.cy / 4, 0, SDL_TOUCH_MOUSEID));
    Push(Button(true, SDL_BUTTON_LEFT, size.cx / 2, size.cy / 4, 1, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERMOTION, 7, 1, 0.75f, 0.5f));
    Push(Finger(SDL_FINGERUP, 7, 1, 0.75f, 0.5f));
    Push(Button(false, SDL_BUTTON_LEFT, size.cx * 3 / 4, size.cy / 2, 1, SDL_TOUCH_MOUSEID));
    // And a touch SDL makes up from a real mouse click.
    Push(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f));
    // The mouse touch id marks the opposite copy, a finger made from a mouse. It must give no
    // pointer message, as the real mouse events already tell that story.
    Push(Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f));
    RunPending();

    EXPECT_TRUE(window->Only(kMouseKinds).empty());
    const std::vector<Got> got = window->Only(kPointerKinds);
    // Eight events went in and three come out: the down, the move and the up of the real finger.
    ASSERT_EQ(got.size(), 3u);
    const UINT expected[] = {WM_POINTERDOWN, WM_POINTERUPDATE, WM_POINTERUP};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].msg, expected[i]);
        // The id has to stay the same from down to up, since it is how a handler follows one
        // contact.
        EXPECT_EQ(GET_POINTERID_WPARAM(got[i].wParam), GET_POINTERID_WPARAM(got[0].wParam));
        EXPECT_TRUE(IS_POINTER_PRIMARY_WPARAM(got[i].wParam));
        // The contact flag is set while the finger touches, so the down and the update carry it
        // and the up does not.
        EXPECT_EQ(IS_POINTER_INCONTACT_WPARAM(got[i].wParam), expected[i] != WM_POINTERUP);
    }
    EXPECT_GT(GET_POINTERID_WPARAM(got[0].wParam), 1u); // 1 is the mouse's
    // The fraction is scaled by the size less one, so that 1.0 lands on the last pixel and not one
    // past it. With a width of 1920, 0.5 gives 0.5 * 1919 = 959.5, which lround takes to 960.
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), static_cast<int>(std::lround(0.5 * (size.cx - 1))));
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), static_cast<int>(std::lround(0.25 * (size.cy - 1))));
    EXPECT_EQ(GET_X_LPARAM(got[1].lParam), static_cast<int>(std::lround(0.75 * (size.cx - 1))));
    EXPECT_EQ(GET_Y_LPARAM(got[1].lParam), static_cast<int>(std::lround(0.5 * (size.cy - 1))));
}

TEST_F(SdlBackendTest, UnhandledTouchIsPromotedToOneMouseClick)
{
    // Pointer messages now also go to the default processing, which is what turns an unhandled
    // touch into mouse messages.
    window->handleAll = false;
    Push(Finger(SDL_FINGERDOWN, 7, 1, 0.5f, 0.5f));
    // SDL's copy is placed at 1,1, away from the finger at the middle, so the position checked at
    // the end shows which of the two the click came from.
    Push(Button(true, SDL_BUTTON_LEFT, 1, 1, 1, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERUP, 7, 1, 0.5f, 0.5f));
    Push(Button(false, SDL_BUTTON_LEFT, 1, 1, 1, SDL_TOUCH_MOUSEID));
    RunPending();
    const std::vector<Got> mouse = window->Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
    // Passing SDL's copies on as well would make this four.
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(mouse[1].msg, WM_LBUTTONUP);
    const SIZE size = window->GetClientSize();
    EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), static_cast<int>(std::lround(0.5 * (size.cx - 1))));
}

TEST_F(SdlBackendTest, OnlyAFingerLandingAloneIsPrimary)
{
    // One finger event, with the primary flag its message must carry.
    struct Step {
        Uint32 type;
        SDL_FingerID finger;
        bool primary;
    };
    // Being primary is settled when a finger lands and kept until it lifts. Finger 1 lands alone,
    // so its up is still primary although finger 2 is down by then. Finger 2 does not become
    // primary when finger 1 leaves, and finger 4 is primary because 2 and 3 have both lifted.
    const Step steps[] = {
        {SDL_FINGERDOWN, 1, true},
        {SDL_FINGERDOWN, 2, false},
        {SDL_FINGERUP, 1, true},
        // Lands while finger 2 is still down: part of the same gesture.
        {SDL_FINGERDOWN, 3, false},
        {SDL_FINGERUP, 2, false},
        {SDL_FINGERUP, 3, false},
        {SDL_FINGERDOWN, 4, true},
        {SDL_FINGERUP, 4, true},
    };
    for (const Step& s : steps)
        Push(Finger(s.type, 9, s.finger, 0.1f, 0.1f));
    RunPending();
    const std::vector<Got> got = window->Only(kPointerKinds);
    // Each step gives one message, so message i can be compared with step i below.
    ASSERT_EQ(got.size(), std::size(steps));
    std::vector<UINT> downIds;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].msg, steps[i].type == SDL_FINGERDOWN ? WM_POINTERDOWN : WM_POINTERUP);
        EXPECT_EQ(IS_POINTER_PRIMARY_WPARAM(got[i].wParam), steps[i].primary);
        if (steps[i].type == SDL_FINGERDOWN)
            downIds.push_back(GET_POINTERID_WPARAM(got[i].wParam));
    }
    // Compares every pair of the four landings: an id is not handed out again here, even once its
    // first finger has lifted.
    for (size_t i = 0; i < downIds.size(); ++i)
        for (size_t j = i + 1; j < downIds.size(); ++j)
            EXPECT_NE(downIds[i], downIds[j]);
}

TEST_F(SdlBackendTest, KeysBecomeVirtualKeyMessages)
{
    // In a key message's lParam, bit 30 says the key was down before and bit 31 that it is being
    // released. With the repeat count of 1 in the low bits, a release is 0xC0000001.
    constexpr LPARAM kUpBits = (LPARAM{1} << 30) | (LPARAM{1} << 31);
    // The expected messages are the complete list in order, so a row also states what must not be
    // sent.
    struct Case {
        const char* what;
        bool down;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        bool repeat;
        std::vector<Got> expected;
    };
    // Return, backspace, escape, tab and Ctrl+C get their WM_CHAR from the key press, because SDL
    // sends no text event for them. Letters, digits and space get none here: their text comes as a
    // separate SDL event and would be typed twice. Ctrl+C is 'C' & 0x1F, so 0x43 gives 3. Left and
    // right modifiers share one virtual key, Alt turns the message into WM_SYSKEYDOWN with bit 29
    // set, and a sym with no Latin letter falls back on the key's position.
    const Case cases[] = {
        {"letter", true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false, {{WM_KEYDOWN, 'A', 1}}},
        {"letter up", false, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false, {{WM_KEYUP, 'A', 1 | kUpBits}}},
        {"held letter", true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true, {{WM_KEYDOWN, 'A', 1 | (LPARAM{1} << 30)}}},
        {"digit", true, SDLK_7, SDL_SCANCODE_7, KMOD_NONE, false, {{WM_KEYDOWN, '7', 1}}},
        {"return types a carriage return",
         true,
         SDLK_RETURN,
         SDL_SCANCODE_RETURN,
         KMOD_NONE,
         false,
         {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, '\r', 1}}},
        {"backspace",
         true,
         SDLK_BACKSPACE,
         SDL_SCANCODE_BACKSPACE,
         KMOD_NONE,
         false,
         {{WM_KEYDOWN, VK_BACK, 1}, {WM_CHAR, 0x08, 1}}},
        {"escape",
         true,
         SDLK_ESCAPE,
         SDL_SCANCODE_ESCAPE,
         KMOD_NONE,
         false,
         {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_CHAR, 0x1B, 1}}},
        {"tab", true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, false, {{WM_KEYDOWN, VK_TAB, 1}, {WM_CHAR, 0x09, 1}}},
        {"ctrl+c types its control code",
         true,
         SDLK_c,
         SDL_SCANCODE_C,
         KMOD_LCTRL,
         false,
         {{WM_KEYDOWN, 'C', 1}, {WM_CHAR, 0x03, 1}}},
        {"space", true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, {{WM_KEYDOWN, VK_SPACE, 1}}},
        {"left", true, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, false, {{WM_KEYDOWN, VK_LEFT, 1}}},
        {"down", true, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, false, {{WM_KEYDOWN, VK_DOWN, 1}}},
        {"delete", true, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, false, {{WM_KEYDOWN, VK_DELETE, 1}}},
        {"shift", true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, {{WM_KEYDOWN, VK_SHIFT, 1}}},
        {"right ctrl", true, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, {{WM_KEYDOWN, VK_CONTROL, 1}}},
        {"F5", true, SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, false, {{WM_KEYDOWN, VK_F5, 1}}},
        {"F11", true, SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, false, {{WM_KEYDOWN, 0x7A, 1}}},
        {"F12", true, SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, false, {{WM_KEYDOWN, VK_F12, 1}}},
        {"alt+F4", true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, false, {{WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM{1} << 29)}}},
        {"keypad 4 with num lock", true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, false, {{WM_KEYDOWN, 0x64, 1}}},
        {"keypad 4 without num lock", true, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false, {{WM_KEYDOWN, VK_LEFT, 1}}},
        {"minus", true, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, false, {{WM_KEYDOWN, 0xBD, 1}}},
        {"letter of a Cyrillic layout, by position",
         true,
         0x0444,
         SDL_SCANCODE_A,
         KMOD_NONE,
         false,
         {{WM_KEYDOWN, 'A', 1}}},
        {"a key without a virtual key", true, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->got.clear();
        Push(Key(c.down, c.sym, c.scancode, c.mod, c.repeat));
        RunPending();
        const std::vector<Got> got = window->Only(kKeyKinds);
        // For the key without a virtual key the expected list is empty, so this checks that
        // nothing was sent.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].msg, c.expected[i].msg);
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam);
            EXPECT_EQ(got[i].lParam, c.expected[i].lParam);
        }
    }
}

// The wParam holds the whole code point, so a character above 0xFFFF comes as one message and not
// as two UTF-16 halves.
TEST_F(SdlBackendTest, TextBecomesOneCharMessagePerCodePoint)
{
    struct Case {
        const char* what;
        const char* utf8;
        std::vector<WPARAM> chars;
    };
    // The bytes C3 A9 decode as (0x03 << 6) | 0x29 = 0xE9. In the broken rows just the bad bytes
    // are lost and decoding goes on after them: C3 is not followed by a continuation byte, yet the
    // '(' behind it survives. ED A0 80 would be the surrogate 0xD800, and C0 AF is a two-byte
    // spelling of '/', which UTF-8 does not allow.
    const Case cases[] = {
        {"ASCII", "Hi", {'H', 'i'}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"CJK", "\xE4\xBC\x9A", {0x4F1A}},
        {"a broken sequence is skipped", "\xC3(", {'('}},
        {"a surrogate is skipped", "a\xED\xA0\x80z", {'a', 'z'}},
        {"an overlong form is skipped", "\xC0\xAF!", {'!'}},
        {"a stray continuation byte is skipped", "\x80x", {'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->got.clear();
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = Id(*window);
        // The event starts zeroed and the last byte is left alone, so the text is terminated
        // whatever its length.
        std::strncpy(e.text.text, c.utf8, sizeof(e.text.text) - 1);
        Push(e);
        RunPending();
        const std::vector<Got> got = window->Only(kKeyKinds);
        ASSERT_EQ(got.size(), c.chars.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].msg, WM_CHAR);
            EXPECT_EQ(got[i].wParam, c.chars[i]);
        }
    }
}

TEST_F(SdlBackendTest, TextFillingTheWholeEventIsReadWithinIt)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = Id(*window);
    std::memset(e.text.text, 'k', sizeof(e.text.text));             // no terminating zero
    // 0xE2 opens a three-byte sequence whose other two bytes would lie beyond the array, so the
    // decoder has to stop at the array's end, not merely at a zero.
    e.text.text[sizeof(e.text.text) - 1] = static_cast<char>(0xE2); // a sequence cut at the end
    Push(e);
    RunPending();
    const std::vector<Got> got = window->Only({WM_CHAR});
    // Each 'k' counts and the cut sequence gives nothing: with SDL2's text field of 32 bytes that
    // makes 31.
    EXPECT_EQ(got.size(), sizeof(e.text.text) - 1);
}

TEST_F(SdlBackendTest, CloseRequestsBecomeOneCloseMessageEach)
{
    // A second window shows whether a request reaches one window or every one of them.
    RecordingTopLevel second;
    ASSERT_TRUE(second.Create(L"", L"second", 0, false, SIZE{200, 100}));
    RunPending();
    window->got.clear();
    second.got.clear();
    // The test window marks WM_CLOSE as handled, so both windows outlive each request and can be
    // asked again.
    const auto closes = [](const RecordingTopLevel& w) { return w.Only({WM_CLOSE}).size(); };

    Push(WindowEvent(*window, SDL_WINDOWEVENT_CLOSE));
    RunPending();
    EXPECT_EQ(closes(*window), 1u);
    EXPECT_EQ(closes(second), 0u);

    // Closing a window and the quit SDL may send right after it are one request.
    window->got.clear();
    // Both events wait in the queue before the loop runs, as when SDL follows the closing of a
    // window with a quit.
    Push(WindowEvent(*window, SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    RunPending();
    // The window named by the close event is not asked a second time by the quit, while the other
    // window, which has not been asked yet, is.
    EXPECT_EQ(closes(*window), 1u);
    EXPECT_EQ(closes(second), 1u);

    // A quit of its own (the session ends) asks every window.
    window->got.clear();
    second.got.clear();
    Push(quit);
    RunPending();
    EXPECT_EQ(closes(*window), 1u);
    EXPECT_EQ(closes(second), 1u);
    // A close message is a request: the window handled it without destroying itself, so the
    // back-end must not have destroyed it either.
    EXPECT_TRUE(win::IsWindow(window->GetHWND()));
}

TEST_F(SdlBackendTest, EventsGoToTheWindowTheyNameAndUnknownWindowsAreDropped)
{
    RecordingTopLevel second;
    ASSERT_TRUE(second.Create(L"", L"second", 0, false, SIZE{200, 100}));
    RunPending();
    second.got.clear();
    window->got.clear();
    SDL_Event e = Motion(3, 4);
    e.motion.windowID = Id(second);
    Push(e);
    // An id that belongs to neither window. Such an event can also arise when a window is
    // destroyed while events for it are still queued; it must not land on some other window.
    e.motion.windowID = Id(second) + 1000;
    Push(e);
    RunPending();
    EXPECT_EQ(second.Only(kMouseKinds).size(), 1u);
    EXPECT_TRUE(window->Only(kMouseKinds).empty());
}

TEST_F(SdlBackendTest, FocusChangesAreReportedOncePerChange)
{
    Push(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST)); // whatever the driver said before
    RunPending();
    window->got.clear();
    for (int i = 0; i < 2; ++i)
        Push(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED));
    RunPending();
    // Two gains in a row are one change, so the second is silent.
    EXPECT_EQ(window->Only({WM_SETFOCUS}).size(), 1u);
    EXPECT_EQ(window->Only({WM_ACTIVATEAPP}).size(), 1u);
    for (int i = 0; i < 2; ++i)
        Push(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST));
    RunPending();
    EXPECT_EQ(window->Only({WM_KILLFOCUS}).size(), 1u);
    // The log was not cleared in between: one of these is from the gain and one from the loss.
    EXPECT_EQ(window->Only({WM_ACTIVATEAPP}).size(), 2u);
    // Another application took the focus: what is pressed in the window ends.
    EXPECT_EQ(window->Only({WM_CANCELMODE}).size(), 1u);
    window->got.clear();
    Push(WindowEvent(*window, SDL_WINDOWEVENT_LEAVE));
    RunPending();
    EXPECT_EQ(window->Only({WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(SdlBackendTest, SizeChangeResizesTheBufferAndTellsTheWindow)
{
    // Pushing the event does not resize the SDL window, so the 800 by 600 expected below comes
    // from the event's data. The client size, the message and the drawing buffer must all agree on
    // it.
    Push(WindowEvent(*window, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    RunPending();
    const SIZE size = window->GetClientSize();
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 600);
    const std::vector<Got> got = window->Only({WM_SIZE});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(LOWORD(got[0].lParam), 800);
    EXPECT_EQ(HIWORD(got[0].lParam), 600);
    const win::Surface surface = window->LockSurface();
    EXPECT_EQ(surface.width, 800);
    EXPECT_EQ(surface.height, 600);
}

TEST_F(SdlBackendTest, PresentShowsTheBufferOnTheWindow)
{
    win::Surface surface = window->LockSurface();
    ASSERT_TRUE(surface.IsValid());
    // Fills a rectangle whose right and bottom edges are excluded. The stride counts bytes, so the
    // row is found in bytes first and then indexed as 32-bit pixels.
    const auto fill = [&surface](RECT r, uint32_t argb) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                reinterpret_cast<uint32_t*>(surface.data + static_cast<ptrdiff_t>(y) * surface.stride)[x] = argb;
    };
    fill(RECT{0, 0, surface.width, surface.height}, 0xFF102030);
    window->Present();
    fill(RECT{10, 10, 20, 20}, 0xFFFF0000);
    fill(RECT{30, 30, 40, 40}, 0xFF00FF00);
    const RECT dirty{10, 10, 20, 20};
    window->Present(&dirty); // the green square is painted but not presented

    const std::vector<uint32_t> shown = window->ReadPresentedPixels();
    // The picture read back is packed, without the stride's padding, which is why the index below
    // uses the width.
    ASSERT_EQ(shown.size(), static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height));
    const auto at = [&](int x, int y) {
        return shown[static_cast<size_t>(y) * static_cast<size_t>(surface.width) + static_cast<size_t>(x)];
    };
    EXPECT_EQ(at(0, 0), 0xFF102030u);
    EXPECT_EQ(at(15, 15), 0xFFFF0000u);
    // Inside the green square, yet still the background: it lies outside the dirty rectangle, so
    // it was left out of that present.
    EXPECT_EQ(at(35, 35), 0xFF102030u);
    EXPECT_EQ(at(surface.width - 1, surface.height - 1), 0xFF102030u);

    // A dirty rectangle reaching past the window is cut to it.
    const RECT huge{-50, -50, surface.width + 500, surface.height + 500};
    // Once cut to the window this covers all of it, so the green square left out before now shows.
    window->Present(&huge);
    EXPECT_EQ(window->ReadPresentedPixels()[35 * static_cast<size_t>(surface.width) + 35], 0xFF00FF00u);
}

TEST_F(SdlBackendTest, ExposureShowsTheLastPictureAgain)
{
    win::Surface surface = window->LockSurface();
    ASSERT_TRUE(surface.IsValid());
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            reinterpret_cast<uint32_t*>(surface.data + static_cast<ptrdiff_t>(y) * surface.stride)[x] = 0xFF445566;
    window->Present();
    // Lose what the window showed, as a window system does when it throws the picture away.
    SDL_Window* sdl = SDL_GetWindowFromID(Id(*window));
    ASSERT_NE(sdl, nullptr);
    // SDL owns this surface and frees it with the window, so the test must not.
    SDL_Surface* target = SDL_GetWindowSurface(sdl);
    ASSERT_NE(target, nullptr);
    SDL_FillRect(target, nullptr, 0);
    // Taken before the exposure, because showing the old picture again must not count as a new
    // frame.
    const int presents = window->PresentCount();
    Push(WindowEvent(*window, SDL_WINDOWEVENT_EXPOSED));
    RunPending();
    EXPECT_EQ(window->ReadPresentedPixels()[0], 0xFF445566u);
    EXPECT_EQ(window->PresentCount(), presents);
    // The window is told as well, so it may redraw, but the picture is already back without its
    // help.
    EXPECT_EQ(window->Only({WM_PAINT}).size(), 1u);
}

// The exposure that follows showing a window comes before its first frame: nothing is copied to
// the screen for it, the first present shows the picture.
TEST_F(SdlBackendTest, ExposureBeforeTheFirstPresentCopiesNothing)
{
    ASSERT_EQ(window->PresentCount(), 0);
    SDL_Window* sdl = SDL_GetWindowFromID(Id(*window));
    ASSERT_NE(sdl, nullptr);
    SDL_Surface* target = SDL_GetWindowSurface(sdl);
    ASSERT_NE(target, nullptr);
    // A colour the window never drew serves as a marker: copying the still empty buffer to the
    // screen would wipe it out.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0x12, 0x34, 0x56));
    Push(WindowEvent(*window, SDL_WINDOWEVENT_EXPOSED));
    RunPending();
    EXPECT_EQ(window->PresentCount(), 0);
    // The marker read back, with full alpha added.
    EXPECT_EQ(window->ReadPresentedPixels()[0], 0xFF123456u);
}

// A bound on a wait that must end by itself, so a broken wake fails the test instead of hanging it.
constexpr UINT kGuardMs = 20000;

TEST_F(SdlBackendTest, PostFromAnotherThreadWakesTheWaitingLoop)
{
    // Starts the worker from the idle callback, the closest point to the wait the test can reach,
    // so that the post has to wake the loop from another thread.
    class StartWorkerWhenIdle : public win::IIdleHandler {
    public:
        std::function<void()> start;
        bool OnIdle() override
        {
            if (start) {
                start();
                // Cleared so that a later idle round does not start a second worker: assigning to
                // a std::thread that has not been joined ends the program.
                start = nullptr;
            }
            return false;
        }
    };
    std::thread worker;
    StartWorkerWhenIdle idle;
    const HWND hwnd = window->GetHWND();
    // Started when the loop has run out of work and is about to wait.
    idle.start = [&worker, hwnd] { worker = std::thread([hwnd] { win::PostMessage(hwnd, WM_APP + 1, 7, 0); }); };
    // The value 7 travels from the worker's post through wParam into the quit code, so Run
    // returning 7 proves that this message ended the loop.
    window->onMessage = [](UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_APP + 1)
            win::MessageLoop::PostQuit(static_cast<int>(w));
    };
    // If the wake is lost, this ends the loop with -1 after 20 seconds.
    const UINT_PTR guard = win::SetThreadTimer(kGuardMs, [](UINT_PTR) { win::MessageLoop::PostQuit(-1); });
    win::MessageLoop::Current()->AddIdleHandler(&idle);
    // Something to do first, so the loop runs out of work (and its idle handlers) before it waits.
    win::PostMessage(hwnd, WM_NULL, 0, 0);
    const int code = win::MessageLoop::Current()->Run();
    // The loop was given the address of a local object, so it is taken out before that object goes
    // out of scope.
    win::MessageLoop::Current()->RemoveIdleHandler(&idle);
    win::KillThreadTimer(guard);
    // If the guard ended the loop before it went idle, no worker was started and there is nothing
    // to join. A started one must be joined, since destroying a running std::thread ends the
    // program.
    if (worker.joinable())
        worker.join();
    EXPECT_EQ(code, 7);
}

TEST_F(SdlBackendTest, ABurstOfPostsLeavesRoomForInput)
{
    // More posts than SDL's queue holds events: they must not each take a place in it.
    constexpr int kPosts = 70000;
    const HWND hwnd = window->GetHWND();
    // Joined before the loop runs, so every post is outstanding at once. SDL2 holds at most 65535
    // events, fewer than the 70000 posts.
    std::thread worker([hwnd] {
        for (int i = 0; i < kPosts; ++i)
            win::PostMessage(hwnd, WM_APP + 2, static_cast<WPARAM>(i), 0);
    });
    worker.join();
    // With a full queue SDL would refuse this event and the assertion in the helper would fail.
    Push(Motion(1, 2));
    RunPending();
    const std::vector<Got> posts = window->Only({WM_APP + 2});
    ASSERT_EQ(posts.size(), static_cast<size_t>(kPosts));
    // The last one posted is also the last to arrive, with 69999 as its number.
    EXPECT_EQ(posts.back().wParam, static_cast<WPARAM>(kPosts - 1));
    EXPECT_EQ(window->Only({WM_MOUSEMOVE}).size(), 1u);
}

TEST_F(SdlBackendTest, TimersFireWhileTheLoopWaitsOnSdl)
{
    int fired = 0;
    window->onMessage = [&fired](UINT msg, WPARAM, LPARAM) {
        // The count goes up for timer messages alone, and the third one ends the loop.
        if (msg == WM_TIMER && ++fired == 3)
            win::MessageLoop::PostQuit(0);
    };
    // No input is pushed, so the loop must cut its own wait short when the timer falls due.
    ASSERT_NE(win::SetTimer(window->GetHWND(), 5, 1), 0u);
    const UINT_PTR guard = win::SetThreadTimer(kGuardMs, [](UINT_PTR) { win::MessageLoop::PostQuit(-1); });
    const int code = win::MessageLoop::Current()->Run();
    win::KillThreadTimer(guard);
    // Stopped while the counter is still in scope, because the hook writes to it by reference.
    win::KillTimer(window->GetHWND(), 5);
    // A 0 comes from the third tick; the guard would have given -1.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fired, 3);
}

} // namespace
