#pragma once

#include <QUrl>

#include <memory>

class SBVocalyneVideoView;

// What the editor hands the post screen when it opens it: the grid composition
// view to render from (held weakly) and the share thumbnail file.
class SBPostShareScreenInput {
 public:
  virtual ~SBPostShareScreenInput() = default;
  virtual void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) = 0;
  virtual void setThumbnailURL(const QUrl& thumbnail) = 0;
};
