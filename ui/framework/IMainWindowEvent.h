#pragma once

// How pages receive the main window's input: characters, touch, button presses and mouse leave.

#include "win/WinTypes.h"

class IMainWindowEvent {
public:
    virtual void OnMainWindowChar(WPARAM wParam) = 0;
    virtual int OnMainWindowTouch(WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnMainWindowButtonDown(WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnMainWindowMouseLeave(WPARAM wParam, LPARAM lParam) = 0;

protected:
    virtual ~IMainWindowEvent() = default;
};
