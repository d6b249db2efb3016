#pragma once

#include <QString>
#include <QUrl>

// The files a share hands over to the person. The render lands in the share folder
// under a fixed name that the next render overwrites; what the person keeps is named
// after the project, so it is recognised in a file manager.
namespace SBShareExports {
// A copy of `rendered` in the person's Documents folder named "<name>.mp4" (a number
// added when that name is taken); empty when the copy could not be made.
QUrl exportCopy(const QUrl& rendered, const QString& name);
// The Documents folder as the notices name it ("~/Documents").
QString shownFolder();
}  // namespace SBShareExports
