/*
 * Keeps a suite's settings in two maps, written values and registered defaults, and mirrors the
 * first to a property list file. The typed getters all go through objectForKey, which loads the
 * file if needed, and then convert what they find or answer with zero or empty. Writes go through
 * setObject, which checks the text, changes the map, saves all of it and then notifies. One mutex
 * guards the maps, the flags and the file; it is not recursive, so loadIfForgotten and save rely
 * on the caller's lock and must not take it.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Logging.h"

#include "platform/foundation/FileSystemSpace.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace platform::foundation {

namespace {

// Out-of-range numbers read as the nearest integer and NaN as 0, where a plain cast
// would be undefined.
qint64 clampedInteger(double number) {
  constexpr double twoToThe63 = 9223372036854775808.0;
  if (std::isnan(number)) return 0;
  // The largest qint64 is one below 2^63 and has no exact double, so the test is against 2^63
  // itself, with >=. The lower bound is exact and still fits, hence the plain < below.
  if (number >= twoToThe63) return std::numeric_limits<qint64>::max();
  if (number < -twoToThe63) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(number);
}

// Why a save failed. A full disk shows only as an unknown error once the file is
// discarded, so the free space tells.
QString saveFailure(const QSaveFile& file, qint64 bytes) {
  const std::optional<qint64> space = FileSystemSpace::availableBytes(QFileInfo(file.fileName()).absolutePath());
  // When the free space is unknown, the file's own message is used.
  return space && *space < bytes ? QStringLiteral("the disk is full") : file.errorString();
}

std::unique_ptr<UserDefaults>& standardInstance() {
  static std::unique_ptr<UserDefaults> instance;
  return instance;
}
std::mutex standardMutex;

// Numbers and numeric strings convert; anything else reads as zero.
double numberOf(const QVariant& value) {
  if (UserDefaults::isNumber(value)) return value.toDouble();
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    // Only the words for true need a case of their own: "NO" and "false" fail the number
    // conversion below and read as 0.
    if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
      return 1;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number : 0;
  }
  return 0;
}
}  // namespace

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(standardMutex);
  auto& instance = standardInstance();
  if (!instance) {
    // The name is settled at the first call, so the application name must be set before it.
    QString suite = QCoreApplication::applicationName();
    if (suite.isEmpty()) suite = QStringLiteral("application");
    instance = std::make_unique<UserDefaults>(suite);
  }
  return *instance;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(standardMutex);
  // The instance's own mutex is taken while standardMutex is held. Code that holds an instance's
  // mutex must not call standard(), or two threads could wait on each other.
  if (const auto& instance = standardInstance()) instance->forget();
}

// Loads without the lock, as no other thread can know the object yet.
UserDefaults::UserDefaults(const QString& suiteName) : suiteName_(suiteName) { loadIfForgotten(); }

QString UserDefaults::filePath() const {
  return StandardPaths::preferences() + QLatin1Char('/') + suiteName_ + QStringLiteral(".plist");
}

void UserDefaults::loadIfForgotten() const {
  // The flag is set before the attempt, so a missing or unreadable file is not tried again on each
  // read; the values stay empty until a write or forget.
  if (std::exchange(loaded_, true)) return;
  QFile file(filePath());
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcDefaults) << "cannot read" << file.fileName() << file.errorString();
    return;
  }
  const std::optional<QVariant> contents = PropertyList::fromData(file.readAll());
  file.close();
  if (!contents || contents->typeId() != QMetaType::QVariantMap) {
    // Keep the unreadable file aside instead of overwriting it with the next write.
    const QString aside = file.fileName() + QStringLiteral(".unreadable");
    // QFile::rename does not overwrite, so an older set-aside file has to go first. Only the
    // latest one is kept.
    QFile::remove(aside);
    QFile::rename(file.fileName(), aside);
    qCWarning(lcDefaults) << "unreadable defaults file moved to" << aside;
    return;
  }
  values_ = contents->toMap();
}

void UserDefaults::forget() {
  std::lock_guard lock(mutex_);
  values_.clear();
  registered_.clear();
  // Without this, synchronize would go on reporting a failure from before the reset.
  lastSaveSucceeded_ = true;
  loaded_ = false;
}

bool UserDefaults::save(const QVariantMap& values) const {
  QDir().mkpath(StandardPaths::preferences());
  const QByteArray contents = PropertyList::toXml(values);
  QSaveFile file(filePath());
  // Owner-only whatever an earlier file allowed: the values may include secrets.
  const bool opened =
      file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The contents go to a temporary file that replaces the real one at commit. A failure in an
  // earlier step skips commit, so the old file stays as it was.
  if (opened && file.write(contents) == contents.size() && file.commit()) return true;
  qCWarning(lcDefaults).noquote() << "cannot save" << file.fileName() << "-" << saveFailure(file, contents.size());
  return false;
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
  std::lock_guard lock(mutex_);
  // Merges: a key registered again takes the new default and the others stay. Defaults are not
  // written to the file.
  for (auto it = defaults.begin(); it != defaults.end(); ++it) registered_.insert(it.key(), it.value());
}

bool UserDefaults::hasRegisteredDefault(const QString& key) const {
  std::lock_guard lock(mutex_);
  return registered_.contains(key);
}

QVariant UserDefaults::objectForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  loadIfForgotten();
  auto it = values_.constFind(key);
  if (it != values_.constEnd()) return *it;
  // An unknown key gives an invalid QVariant, which the typed getters turn into zero or empty.
  return registered_.value(key);
}

bool UserDefaults::boolForKey(const QString& key) const { return numberOf(objectForKey(key)) != 0; }

qint64 UserDefaults::integerForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  // Whole numbers bypass double, which is exact only up to 2^53: 9007199254740993 would come back
  // as 9007199254740992.
  if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
  // Fractions are cut towards zero, so "3.9" reads as 3.
  return clampedInteger(numberOf(value));
}

float UserDefaults::floatForKey(const QString& key) const { return static_cast<float>(numberOf(objectForKey(key))); }

double UserDefaults::doubleForKey(const QString& key) const { return numberOf(objectForKey(key)); }

QString UserDefaults::stringForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  // Numbers are given as text, 5 as "5" and a boolean as "true" or "false"; other kinds read as
  // empty.
  if (value.typeId() == QMetaType::QString || UserDefaults::isNumber(value)) return value.toString();
  return {};
}

QByteArray UserDefaults::dataForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QUrl UserDefaults::urlForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  // A URL set since the last load is still held as a QUrl; once read back from the file it is a
  // string.
  if (value.typeId() == QMetaType::QUrl) return value.toUrl();
  if (value.typeId() == QMetaType::QString) {
    // The file keeps a URL as its text; text without a scheme is a path.
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) return url;
    QString path = value.toString();
    if (path.startsWith(QLatin1Char('~'))) path.replace(0, 1, QDir::homePath());
    return QUrl::fromLocalFile(path);
  }
  return {};
}

bool UserDefaults::setObject(const QVariant& value, const QString& key) {
  // Checked before anything changes, so a refusal leaves the map and the file alone and posts
  // nothing.
  if (!PropertyList::keepsText(key) || !PropertyList::keepsText(value)) {
    qCWarning(lcDefaults) << "not saved:" << key << "holds text a settings file cannot keep as it is";
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    loadIfForgotten();
    if (value.isValid()) {
      values_.insert(key, value);
    } else {
      values_.remove(key);
    }
    // The whole map is written each time. If that fails, the new value still holds in memory and
    // the result is still true; only synchronize and the log tell.
    lastSaveSucceeded_ = save(values_);
  }
  // Posted after the lock is released, since an observer that reads a setting on this thread would
  // otherwise wait for a mutex the thread already holds.
  NotificationCenter::defaultCenter().post(didChangeNotification, this);
  return true;
}

bool UserDefaults::synchronize() const {
  std::lock_guard lock(mutex_);
  // Speaks for the latest save alone: a later success hides an earlier failure, and before any
  // save it is true.
  return lastSaveSucceeded_;
}

bool UserDefaults::isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}

}  // namespace platform::foundation
