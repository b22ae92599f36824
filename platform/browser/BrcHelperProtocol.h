#pragma once

// What the browser container and its web-view program (qbt_browser) say to each other over the
// program's standard input and output: one line each, fields apart by one space, an address
// always last (an address that may be opened holds no control characters, so no line break).
//
//   to the program:   create PARENT X Y W H ZOOM   its window, a child of X window PARENT (0: the
//                                                  screen) at X, Y in it, W x H pixels, the page
//                                                  zoomed to ZOOM percent
//                     place X Y W H ZOOM           moved, sized or zoomed
//                     show | hide | close
//                     navigate URL
//                     ping TOKEN                   answered with pong TOKEN once all before it is done
//                                                  and the page (its process) answered too
//   from the program: ready                        the window exists
//                     loaded URL                   a page finished loading
//                     error ERROR NATIVE URL       a navigation error (the codes below)
//                     pong TOKEN
//                     refused URL                  a request the page was about to send was
//                                                  cancelled (its scheme or site is not allowed)
//
// Only the standard library here: the program builds it without the window layer.

#include <string>

namespace brc {

// The navigation errors the container reports (its sink's slot 4), with what the native code holds.
constexpr int kErrorRefusedAddress = 1; // not an http or https address with a host; 0
constexpr int kErrorStartFailed = 2;    // the program could not be started; the errno
constexpr int kErrorHelperEnded = 3;    // the program crashed or ended; exit status, or 128 + signal
constexpr int kErrorPageFailed = 4;     // the page could not be loaded; the engine's error code
constexpr int kErrorEngineEnded = 5;    // the engine's page process ended; its reason
constexpr int kErrorNoWindow = 6;       // no X display or window to show the page in; 0
constexpr int kErrorUnguarded = 7;      // no page is shown without the guard (missing, or others may change it); 0

inline constexpr const char* kAnswerReady = "ready";
inline constexpr const char* kAnswerLoaded = "loaded";
inline constexpr const char* kAnswerError = "error";
inline constexpr const char* kAnswerPong = "pong";
inline constexpr const char* kAnswerRefused = "refused";

// What the program and its guard in the engine's page process (helper/BrowserGuard.cpp) say to
// each other: the guard's folder beside the program, the sites the view allows (to the page, a
// string array), and a request the guard cancelled (to the view, "(sb)": its address, and whether
// it was the page's own load).
inline constexpr const char* kGuardFolder = "qbt_browser_guard";
inline constexpr const char* kGuardModule = "libqbt_browser_guard.so";
inline constexpr const char* kGuardSitesMessage = "guard-sites";
inline constexpr const char* kGuardRefusedMessage = "guard-refused";

struct Command {
    enum Kind {
        Create,
        Place,
        Show,
        Hide,
        Navigate,
        Ping,
        Close
    };
    Kind kind = Close;
    unsigned long parent = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int zoomPercent = 100;
    // The address of navigate, the token of ping.
    std::string url;
};

struct Answer {
    enum Kind {
        Ready,
        Loaded,
        Error,
        Pong,
        Refused
    };
    Kind kind = Ready;
    int error = 0;
    int nativeCode = 0;
    // The address of loaded, error and refused, the token of pong.
    std::string text;
};

// Whether an address may be opened: http:// or https:// (any case) with a host, no control
// characters.
[[nodiscard]] bool IsOpenableUrl(const std::string& url);
// The site of an openable address, "scheme://host:port" in lower case with the scheme's own port
// when none is given ("https://h:443"); empty for any other address. Two addresses are of one
// site only when scheme, host and port all match.
[[nodiscard]] std::string SiteOf(const std::string& url);

// Why the guard's folder cannot be trusted, empty when it can: the engine loads every module in
// it into the page processes, so the folder (no link) and each module in it (a regular file, no
// link) must belong to user or the system and be writable by no one else, and the guard module
// must be there.
[[nodiscard]] std::string GuardFolderProblem(const std::string& folder, unsigned int user);

// text with its control characters left out, to travel on one line.
[[nodiscard]] std::string OneLine(const std::string& text);

[[nodiscard]] std::string FormatCommand(const Command& command);
// False for a line that is no command (it is then ignored).
[[nodiscard]] bool ParseCommand(const std::string& line, Command& command);
// False for a line that is no answer.
[[nodiscard]] bool ParseAnswer(const std::string& line, Answer& answer);

} // namespace brc
