#pragma once

#include <QString>

// The localised words that follow the acting users' names in an activity row, by the
// entry's kind; empty for a kind the list does not word.
namespace SBActivityMessages {
// Rows about the viewer's own posts and profile ("liked your post").
QString ownMessage(const QString& type);
// Rows about what followed users did ("liked this post").
QString followedMessage(const QString& type);
}  // namespace SBActivityMessages
