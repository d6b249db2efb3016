#pragma once

#include <QString>
#include <QUrl>

// What the small cell of one user shows of the user; the row's preview is its view
// model's `preview`.
class SBFeedUserRow {
 public:
  virtual ~SBFeedUserRow() = default;
  virtual QString username() const = 0;
  virtual QUrl profilePictureURL() const = 0;
  // The library picture, with its type ("FeedProfile.png"), shown while the picture
  // loads and when it fails.
  virtual QString defaultProfilePictureName() const = 0;
};
