#pragma once

#include <QDateTime>
#include <QString>

// The name a video of the project takes in the photo library: "Vocalyne project" and
// when the project last changed, in local time ("Vocalyne project 2026-05-04 18.30"),
// so saves of one version look alike and those of different versions stand apart.
namespace SBSavedVideoName {
// Without a time, the plain "Vocalyne project".
QString forProjectChangedAt(const QDateTime& changed);
QString forWorkingProject();
}  // namespace SBSavedVideoName
