#pragma once

#include <QUrl>

// Addresses that come from the service (a partner app's scheme, a song's store page,
// a featured author's page, an ad campaign) and leave the program. Only web pages
// and other apps' links may leave: http, https, or a well-formed scheme that is
// none of "file", "javascript" and "data", which would reach the user's files or
// run code. They go to the desktop's own handler, never through a shell. Main thread.
class SBOutsideAddress {
 public:
  static bool isOpenable(const QUrl& address);
  // Whether the address was handed to the desktop: openable, and a handler exists.
  static bool open(const QUrl& address);
};
