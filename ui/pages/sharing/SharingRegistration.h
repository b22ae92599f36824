#pragma once

// The sharing and inviting pages: the presentation tab, the sharing page, the invite page, the
// webinar page, the call-a-room-system dialog and the in-meeting share and meeting-information
// dialogs.
void RegisterSharingPages();
