/*
 * Gives tests a session delegate that records instead of acting. The yes-or-no callbacks go
 * through note() and those that need a screen through screen(), which notes first and then builds
 * one, so a single list holds both kinds in the order they came.
 */
#pragma once

#include "SonbrixKit/core/session/SBSessionDelegate.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "platform/ui/controllers/ViewController.h"

#include <QStringList>

#include <memory>

namespace roottest {

// A host that answers every callback of the entry dialog with a new screen (titled
// after the call) and notes each call as "name:argument", in order.
struct RecordingHost : SBSessionDelegate {
  bool sonbrixOpenMediaPost(const QString& postId) override { return note("open:" + postId); }
  bool sonbrixMakeMediaPost(const QString& postId) override { return note("made:" + postId); }
  bool sonbrixDidFinish() override { return note("didFinish"); }
  // The result is not kept: a test can see that the session finished, but not with what.
  bool sonbrixDidFinishWithResult(const SBSessionResult&) override { return note("finished"); }
  bool sonbrixSessionResult(const SBSessionResult&) override { return note("result"); }
  Screen createSonbrixMakeViewControllerForId(const QString& postId) override { return screen("make:" + postId); }
  Screen createSonbrixImportViewControllerForId(const QString& postId) override { return screen("import:" + postId); }
  Screen createSonbrixCollaborateViewControllerForId(const QString& postId) override {
    return screen("collaborate:" + postId);
  }
  // The completion is dropped uncalled, so no music tag ever comes back from this screen.
  Screen displayMusicTagControllerWithCompletion(MusicTagCompletion) override { return screen("tag:"); }

  bool note(const QString& call) {
    calls << call;
    return true;
  }
  Screen screen(const QString& call) {
    note(call);
    auto made = std::make_shared<platform::ui::ViewController>();
    // The title equals the noted call, which lets a test match a shown screen to its entry in
    // `calls`.
    made->setTitle(call);
    return made;
  }
  QStringList calls;
};

}  // namespace roottest
