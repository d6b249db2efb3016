/*
 * Gives the posts grid cell an identifier of its own, which tells comment rows from like rows;
 * layout and binding are inherited.
 */
#pragma once

#include "SonbrixKit/activity/SBActivityUserPostsCell.h"

// A followed user's comments on several posts.
class SBActivityUserCommentedCell : public SBActivityUserPostsCell {
 public:
  static inline const QString className = QStringLiteral("SBActivityUserCommentedCell");
  static QString reuseIdentifier() { return className; }
  explicit SBActivityUserCommentedCell(const QString& reuseIdentifier = className)
      : SBActivityUserPostsCell(reuseIdentifier) {}
};
