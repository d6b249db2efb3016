#pragma once

#include <QString>

namespace platform::foundation {

// The application's folders, by the XDG base-directory rules and named after the
// application. Each call creates the folder when it is missing.
namespace StandardPaths {
QString applicationSupport();  // $XDG_DATA_HOME/<app>/Application Support
QString documents();           // $XDG_DATA_HOME/<app>/Documents
QString caches();              // $XDG_CACHE_HOME/<app>
QString preferences();         // $XDG_CONFIG_HOME/<app>
// $TMPDIR/<app>-<user id>, a folder of this user's own that nobody else may enter
// (0700; one left open to the user's group is closed and kept); when that name is
// taken by a link, another user's folder or one anybody may write into, a fresh
// private folder beside it, as mkdtemp makes, removed with what it holds when the
// application's teardown runs. Empty only when no folder can be made at all.
QString temporary();
// $XDG_RUNTIME_DIR/<app>, else $TMPDIR/<app>-runtime-<user id>: a folder of this
// user's own that nobody else may enter (0700, closed as the temporary folder is),
// for sockets and files no other user may plant or read. Empty when neither can be
// had (a link or another user's folder stands at the name).
QString runtime();
}  // namespace StandardPaths

}  // namespace platform::foundation