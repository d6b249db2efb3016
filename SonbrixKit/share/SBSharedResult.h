#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

class SBContent;
class SBResult;

// What the caller keeps of a post the share dialog made: where it lives, its id and
// thumbnail, and the caption, privacy and collaboration it was posted with; or that
// the user canceled and no post was made.
class SBSharedResult {
 public:
  // The page, the id (the last path component of the description URL, for every
  // kind of post) and the thumbnail: the public photo of a photo post, the public
  // thumbnail of a video post.
  static std::shared_ptr<SBSharedResult> fromResult(const SBResult& result);
  static std::shared_ptr<SBSharedResult> canceled();

  // Copies the caption, privacy and collaboration of `content`; answers this result.
  SBSharedResult& withContent(const SBContent& content);

  bool wasFeaturedOnSonbrix() const { return !pageUrl.isEmpty(); }
  QString description() const;

  bool wasCanceled = false;
  bool collaborative = false;
  bool privatePost = false;
  bool publicPost = false;
  QUrl pageUrl;
  QUrl thumbnailURL;
  QString postId;
  QString caption;
};

Q_DECLARE_METATYPE(std::shared_ptr<SBSharedResult>)
