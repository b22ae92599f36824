#pragma once

// Every page and dialog of the program registers itself with PageController and DialogFactory by
// type here, once, before the main window exists. The framework never includes a page's header;
// each area of pages keeps its own registration function in its own folder.

// All of them, in the order below (start-up and the end-to-end tests call this).
void RegisterPagesAndDialogs();

// The pages of the main road: pairing code, sign-in entrance, e-mail sign-in, room selection, join.
void RegisterMainRoadPages();
// The home pages: main page and its tabs, meeting list, alerts, lost-room, cover and invitations.
void RegisterHomePages();
// Phone and SIP calls, contacts, meet now, silent mode, call-out pages.
void RegisterCallPages();
// The in-meeting page and the dialogs it hosts.
void RegisterMeetingPages();
// The scheduling panel's pages.
void RegisterPanelPages();
// The framework's own dialogs: connecting, combined microphone, popup menu.
void RegisterFrameworkDialogs();
// The common dialog's catalogue of types.
void RegisterDialogCatalogue();
