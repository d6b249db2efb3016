#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <mutex>

namespace platform::foundation {

// The application's read-only resources. A resource is found by file name in any
// folder below the root, like a flattened application bundle (where a library's
// ".bundle" folder holds a file of the same name, the application's own wins), or in
// one named subfolder. Names that could leave the root ("..", "/") find nothing.
class Bundle {
 public:
  // Resources next to the executable ("resources/"), else the build's source tree,
  // unless `setMainResourceRoot` chose another folder.
  static Bundle& main();
  static void setMainResourceRoot(const QString& root);

  explicit Bundle(QString root);

  const QString& resourceRoot() const { return root_; }
  // The application's version for people ("1.4.2"); empty when the program set none.
  QString shortVersionString() const;
  // A value of the application's information list, the property list "Info.plist"
  // at the resource root; none when the list or the key is absent.
  QVariant objectForInfoDictionaryKey(const QString& key) const;
  QString pathForResource(const QString& name, const QString& type, const QString& subdirectory = {}) const;
  QUrl urlForResource(const QString& name, const QString& type, const QString& subdirectory = {}) const;
  QStringList pathsForResourcesOfType(const QString& type, const QString& subdirectory = {}) const;

 private:
  const QHash<QString, QString>& index() const;

  QString root_;
  mutable std::once_flag indexed_;
  // file name -> path, first found in a sorted walk, library bundles last
  mutable QHash<QString, QString> index_;
};

}  // namespace platform::foundation