#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Logging.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StandardPaths.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

namespace platform::foundation {

namespace {

constexpr quint32 fileMagic = 0x56444546;  // "VDEF"
constexpr quint32 fileVersion = 1;

std::unique_ptr<UserDefaults>& standardInstance() {
  static std::unique_ptr<UserDefaults> instance;
  return instance;
}
std::mutex standardMutex;

bool isNumber(const QVariant& value) {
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

// Numbers and numeric strings convert; anything else reads as zero.
double numberOf(const QVariant& value) {
  if (isNumber(value)) return value.toDouble();
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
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
    QString suite = QCoreApplication::applicationName();
    if (suite.isEmpty()) suite = QStringLiteral("application");
    instance = std::make_unique<UserDefaults>(suite);
  }
  return *instance;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(standardMutex);
  standardInstance().reset();
}

UserDefaults::UserDefaults(const QString& suiteName) : suiteName_(suiteName) { load(); }

QString UserDefaults::filePath() const {
  return StandardPaths::preferences() + QLatin1Char('/') + suiteName_ + QStringLiteral(".defaults");
}

void UserDefaults::load() {
  QFile file(filePath());
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcDefaults) << "cannot read" << file.fileName() << file.errorString();
    return;
  }
  QDataStream stream(&file);
  stream.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  quint32 version = 0;
  QVariantMap values;
  stream >> magic >> version >> values;
  if (stream.status() != QDataStream::Ok || magic != fileMagic || version != fileVersion) {
    // Keep the unreadable file aside instead of overwriting it with the next write.
    const QString aside = file.fileName() + QStringLiteral(".unreadable");
    QFile::remove(aside);
    file.close();
    QFile::rename(file.fileName(), aside);
    qCWarning(lcDefaults) << "unreadable defaults file moved to" << aside;
    return;
  }
  values_ = values;
}

bool UserDefaults::save(const QVariantMap& values) const {
  QDir().mkpath(StandardPaths::preferences());
  QSaveFile file(filePath());
  if (!file.open(QIODevice::WriteOnly)) {
    qCWarning(lcDefaults) << "cannot write" << file.fileName() << file.errorString();
    return false;
  }
  QDataStream stream(&file);
  stream.setVersion(QDataStream::Qt_6_4);
  stream << fileMagic << fileVersion << values;
  if (stream.status() != QDataStream::Ok || !file.commit()) {
    qCWarning(lcDefaults) << "cannot save" << file.fileName() << file.errorString();
    return false;
  }
  return true;
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
  std::lock_guard lock(mutex_);
  for (auto it = defaults.begin(); it != defaults.end(); ++it) registered_.insert(it.key(), it.value());
}

bool UserDefaults::hasRegisteredDefault(const QString& key) const {
  std::lock_guard lock(mutex_);
  return registered_.contains(key);
}

QVariant UserDefaults::objectForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.constFind(key);
  if (it != values_.constEnd()) return *it;
  return registered_.value(key);
}

bool UserDefaults::boolForKey(const QString& key) const { return numberOf(objectForKey(key)) != 0; }

qint64 UserDefaults::integerForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
  return static_cast<qint64>(numberOf(value));
}

float UserDefaults::floatForKey(const QString& key) const { return static_cast<float>(numberOf(objectForKey(key))); }

double UserDefaults::doubleForKey(const QString& key) const { return numberOf(objectForKey(key)); }

QString UserDefaults::stringForKey(const QString& key) const {
  const QVariant value = objectForKey(key);
  if (value.typeId() == QMetaType::QString || isNumber(value)) return value.toString();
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
  if (value.typeId() == QMetaType::QUrl) return value.toUrl();
  if (value.typeId() == QMetaType::QString) {
    QString path = value.toString();
    if (path.startsWith(QLatin1Char('~'))) path.replace(0, 1, QDir::homePath());
    return QUrl::fromLocalFile(path);
  }
  return {};
}

void UserDefaults::setObject(const QVariant& value, const QString& key) {
  {
    std::lock_guard lock(mutex_);
    if (value.isValid()) {
      values_.insert(key, value);
    } else {
      values_.remove(key);
    }
    lastSaveSucceeded_ = save(values_);
  }
  NotificationCenter::defaultCenter().post(didChangeNotification, this);
}

bool UserDefaults::synchronize() const {
  std::lock_guard lock(mutex_);
  return lastSaveSucceeded_;
}

}  // namespace platform::foundation