#pragma once

// Installs the profile editor where the lower folders open it: a new account's
// profile after either sign-up form, and the account settings' Edit Profile row.
// Called by the people feature's install. Main thread.
namespace SBProfileEditingFeature {
void install();
}
