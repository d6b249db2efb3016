#pragma once

// The screens and models of the interface kit: the report screen, in-app web pages
// and the store page of a post's app. The application installs them once at start,
// before any view manager shows a screen. Main thread.
namespace SBKitScreens {
void install();
}
