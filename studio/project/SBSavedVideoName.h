#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The name a video of the project takes in the photo library: "Vocalyne project" and
// when the project last changed, in local time ("Vocalyne project 2026-05-04 18.30"),
// so saves of one version look alike and those of different versions stand apart.
namespace SBSavedVideoName {
// Without a time, the plain "Vocalyne project".
QString forProjectChangedAt(const QDateTime& changed);
QString forWorkingProject();
// `rendered` under `name` (its own extension kept) beside it, as a link that costs no
// copy, for a share sheet that saves the file under its own name; `rendered` when no
// link can be made.
QUrl namedForSaving(const QUrl& rendered, const QString& name);
}  // namespace SBSavedVideoName
