#pragma once

// Installs the profile editors where the lower folders open them: a new account's
// profile after either sign-up form, the account settings' Edit Profile row, and
// the login container's own earlier editor.
// Called by the people feature's install. Main thread.
namespace SBProfileEditingFeature {
void install();
}
