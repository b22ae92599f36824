#pragma once

// The room set-up pages (no rooms found, add a room, calendar choice, calendar resource and
// entry, location, passcode) registered with the page controller by type; start-up calls it once.
void RegisterSetupPages();
