#pragma once

// The framework's own dialogs and the common dialog's catalogue, registered with the dialog
// factory by type. Start-up calls both before any page registers (a page may look its dialogs up
// while it is registered); suites of dialogs call them on their own.

// The framework's own dialogs: connecting, combined microphone, popup menu.
void RegisterFrameworkDialogs();
// The common dialog's catalogue of types.
void RegisterDialogCatalogue();
