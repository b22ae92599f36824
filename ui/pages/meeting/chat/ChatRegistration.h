#pragma once

// The chat and view dialogs of a meeting: the chat (with its settings panel), the closed-caption
// control, the change-view dialog and the two view-options dialogs. Registers the custom controls
// "ChatSettings" and "ClosedCaption" with the main window's control factories, and the hosted
// dialogs with the meeting pages' hosting.
void RegisterChatAndViewDialogs();
