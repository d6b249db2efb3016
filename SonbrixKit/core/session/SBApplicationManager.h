#pragma once

#include <QStringList>
#include <QUrl>

// Which links this application opens itself: those of the URL schemes it declares
// in its information list ("CFBundleURLTypes", each with "CFBundleURLSchemes").
class SBApplicationManager {
 public:
  bool URLWillOpenThisApp(const QUrl& url) const;

  static QStringList declaredURLSchemes();
};
