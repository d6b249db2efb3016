/*
 * Gives the posts grid cell an identifier of its own, which tells like rows from comment rows;
 * layout and binding are inherited.
 */
#pragma once

#include "SonbrixKit/activity/SBActivityUserPostsCell.h"

// A followed user's likes of several posts.
class SBActivityUserLikedPostsCell : public SBActivityUserPostsCell {
 public:
  static inline const QString className = QStringLiteral("SBActivityUserLikedPostsCell");
  static QString reuseIdentifier() { return className; }
  explicit SBActivityUserLikedPostsCell(const QString& reuseIdentifier = className)
      : SBActivityUserPostsCell(reuseIdentifier) {}
};
