#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace platform::foundation {

// Persistent key-value preferences of one suite. A read finds the written value,
// else the registered default, else an empty value. Every write is saved at once,
// atomically, to the suite's file under the configuration folder: an XML property
// list, "<suite>.plist", so the file holds only what settings hold (numbers,
// booleans, strings, data, dates, arrays, dictionaries; a URL as its text). A file
// that cannot be read is set aside as "<suite>.plist.unreadable" with a warning.
class UserDefaults {
 public:
  // Posted (sender: the defaults object) on the writing thread after any change.
  static inline const QString didChangeNotification = QStringLiteral("UserDefaultsDidChangeNotification");

  // The application's own suite, named after the application.
  static UserDefaults& standard();
  // Forgets what the standard suite holds, registered defaults too, as a restart would:
  // its file is read again, from the configuration folder of then, at its next use. The
  // object stays, so whoever keeps a reference to it keeps a good one.
  static void resetStandard();

  explicit UserDefaults(const QString& suiteName);

  const QString& suiteName() const { return suiteName_; }
  QString filePath() const;

  // True for the stored kinds that read as numbers, booleans among them.
  static bool isNumber(const QVariant& value);

  void registerDefaults(const QVariantMap& defaults);
  // Lets a store that registers its defaults once per suite tell a fresh suite apart.
  bool hasRegisteredDefault(const QString& key) const;

  QVariant objectForKey(const QString& key) const;
  bool boolForKey(const QString& key) const;
  qint64 integerForKey(const QString& key) const;
  float floatForKey(const QString& key) const;
  double doubleForKey(const QString& key) const;
  QString stringForKey(const QString& key) const;
  QByteArray dataForKey(const QString& key) const;
  QVariantList arrayForKey(const QString& key) const;
  QVariantMap dictionaryForKey(const QString& key) const;
  QUrl urlForKey(const QString& key) const;

  // An invalid value removes the key. A value or key whose text the file cannot keep
  // as it is (see PropertyList::keepsText) is refused with a warning, and false is
  // returned; the key keeps what it held.
  bool setObject(const QVariant& value, const QString& key);
  void setBool(bool value, const QString& key) { setObject(value, key); }
  void setInteger(qint64 value, const QString& key) { setObject(value, key); }
  void setFloat(float value, const QString& key) { setObject(value, key); }
  void setDouble(double value, const QString& key) { setObject(value, key); }
  void setUrl(const QUrl& value, const QString& key) { setObject(value.isEmpty() ? QVariant() : QVariant(value), key); }
  void removeObjectForKey(const QString& key) { setObject(QVariant(), key); }

  // Writes are saved as they happen; this reports whether the last save succeeded.
  bool synchronize() const;

 private:
  // With the mutex held: reads the file unless it was read since the last `forget`.
  void loadIfForgotten() const;
  void forget();
  bool save(const QVariantMap& values) const;

  QString suiteName_;
  mutable std::mutex mutex_;
  mutable QVariantMap values_;
  mutable bool loaded_ = false;
  QVariantMap registered_;
  mutable bool lastSaveSucceeded_ = true;
};

}  // namespace platform::foundation