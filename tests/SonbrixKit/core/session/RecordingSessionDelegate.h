#pragma once

#include "SonbrixKit/core/session/SBSessionDelegate.h"

#include <QStringList>

// A host that implements the callbacks the application implements and notes each
// call as "name:argument", in order.
struct RecordingSessionDelegate : SBSessionDelegate {
  bool sonbrixOpenMediaPost(const QString& postId) override { return note("open:" + postId); }
  bool sonbrixCollaborateMediaPost(const QString& postId) override { return note("collaborate:" + postId); }
  bool sonbrixDidFinishWithResult(const SBSessionResult&) override { return note("finished"); }
  bool sonbrixOpenActivitesForPushType(int segment) override {
    return note(QStringLiteral("activities:%1").arg(segment));
  }

  bool note(const QString& call) {
    calls << call;
    return true;
  }
  QStringList calls;
};
