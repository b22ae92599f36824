#pragma once

// Fills of the dialogs the certificate and connection events show: the trust-certificate dialog
// follows policy 63 (inform only when the policy forbids accepting, else ask) and answers the SDK
// through the controller.

// Registers the fills with the dialog factory (start-up, and tests).
void RegisterHostedDialogFills();
