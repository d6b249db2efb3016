#pragma once

#include "SonbrixKit/share/SBMentionedCaption.h"
#include "platform/ui/views/AttributedString.h"

#include <QList>

#include <memory>

class SBMediaPostCommentMention;

// The looks of comment texts and the passage between a text as the user edits it
// (inserted mentions marked by their records) and as the service stores it
// ("@" and the user's id). Main thread.
namespace SBCommentText {
platform::ui::AttributedString body(const QString& text);
platform::ui::AttributedString link(const QString& text, const QString& attribute, const QVariant& value);

// The user's text with each mention blue and carrying its record.
platform::ui::AttributedString fromEntry(const SBMentionedCaption& entry);
// The mentions of a text made by `fromEntry` (or rendered from a stored comment).
SBMentionedCaption toEntry(const platform::ui::AttributedString& text);

// Writes each marked mention that still reads "@" and the user's name as "@" and the
// user's id, followed by a blank unless it ends the text or a blank follows; a
// mention edited by hand stays as typed. The records of every marked run, edited or
// not, go to `met` when given, last first.
void rewriteMentions(platform::ui::AttributedString& text,
                     QList<std::shared_ptr<SBMediaPostCommentMention>>* met = nullptr);
}  // namespace SBCommentText
