#pragma once

#include <QList>

#include <memory>

class SBMediaPost;

// What the song search offers the list of posts of a chosen song: the post of each
// search result, in order. The song search model implements it.
class SBMusicSearchResults {
 public:
  virtual ~SBMusicSearchResults() = default;
  virtual QList<std::shared_ptr<SBMediaPost>> searchResultPosts() const = 0;
};
