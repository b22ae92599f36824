#pragma once

// Every area of pages registers its pages (and the dialogs it owns) with PageController and
// DialogFactory by type in a function of its own, in its own folder; start-up calls them all,
// once, before the main window exists. The framework never includes a page's header.

#include "core/QBTController.h"
// The framework's own registrations, for the suites and benchmarks that build pages without
// start-up.
#include "ui/framework/FrameworkRegistration.h"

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
// The device settings: screen order (17), audio check-up (18), its ratings (29), room profiles (49).
void RegisterSettingsDevicePages();

// The phone page's number formatter, bound by the controller's start-up and released by its
// shutdown: sets the two hooks and keeps the others of `hooks`.
[[nodiscard]] QBTController::Hooks PhoneNumberBindingHooks(QBTController::Hooks hooks);
