#pragma once

#include "platform/ui/views/AttributedString.h"

#include <QList>

#include <memory>

class SBCollaborator;
class SBMediaPost;

// The line under a post's owner that names the other people who recorded into it:
// "with A", "with A and B", "with A, B, and C" (localised words, names in bold blue).
namespace SBCollaboratorsLine {
// The post's collaborators other than its owner, in the record's order.
QList<std::shared_ptr<SBCollaborator>> others(const SBMediaPost& post);
// Empty when `others` is. A collaborator without a name adds only its separator.
platform::ui::AttributedString text(const QList<std::shared_ptr<SBCollaborator>>& others);
}  // namespace SBCollaboratorsLine
