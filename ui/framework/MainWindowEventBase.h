#pragma once

// The empty listener: pages derive from it and override the input they need.

#include "ui/framework/IMainWindowEvent.h"

class MainWindowEventBase : public IMainWindowEvent {
public:
    void OnMainWindowChar(WPARAM wParam) override {}
    int OnMainWindowTouch(WPARAM wParam, LPARAM lParam) override { return 0; }
    int OnMainWindowButtonDown(WPARAM wParam, LPARAM lParam) override { return 0; }
    int OnMainWindowMouseLeave(WPARAM wParam, LPARAM lParam) override { return 0; }

protected:
    ~MainWindowEventBase() override = default;
};
