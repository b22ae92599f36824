#pragma once

// Registers the in-meeting participant and camera dialogs (the camera control among them) with the in-meeting page, and the
// camera advanced settings (33) and feedback (34) dialogs with the dialog factory.
void RegisterPeopleArea();
