#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class SBSessionResult;
namespace platform::ui {
class ViewController;
}

// The host application's callbacks from the service library. Every callback is
// optional: the ones that return a boolean answer true when this host handles them
// (the defaults answer false), because the library chooses between callbacks, or
// refuses a link, by what the host implements. Called on the main thread.
class SBSessionDelegate {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  // Receives the music the user tagged, or none when the user cancelled.
  using MusicTagCompletion = std::function<void(const QVariant& tag)>;

  virtual ~SBSessionDelegate() = default;

  // Show one post; make a new project from, collaborate on or import a post.
  virtual bool sonbrixOpenMediaPost(const QString& /*postId*/) { return false; }
  virtual bool sonbrixMakeMediaPost(const QString& /*postId*/) { return false; }
  virtual bool sonbrixCollaborateMediaPost(const QString& /*postId*/) { return false; }
  virtual bool sonbrixImportMediaPost(const QString& /*postId*/) { return false; }

  // A flow of the library ended.
  virtual bool sonbrixDidFinish() { return false; }
  virtual bool sonbrixDidFinishWithResult(const SBSessionResult& /*result*/) { return false; }
  // Every result of the social root's flow.
  virtual bool sonbrixSessionResult(const SBSessionResult& /*result*/) { return false; }

  // Show the activity tab, at a segment (1 the user's own, 2 collaborations).
  virtual bool sonbrixOpenActivites() { return false; }
  virtual bool sonbrixOpenActivitesForPushType(int /*segment*/) { return false; }

  // The host's studio screens for a post id (or none); null when the host has none.
  virtual Screen createSonbrixMakeViewControllerForId(const QString& /*postId*/) { return nullptr; }
  virtual Screen createSonbrixCollaborateViewControllerForId(const QString& /*postId*/) { return nullptr; }
  virtual Screen createSonbrixImportViewControllerForId(const QString& /*postId*/) { return nullptr; }
  // The host's screen for choosing music to tag a post with.
  virtual Screen displayMusicTagControllerWithCompletion(MusicTagCompletion /*completion*/) { return nullptr; }
};
