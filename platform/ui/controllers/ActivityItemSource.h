#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace platform::ui {

// Supplies an item to share only once the user has chosen where it goes.
class ActivityItemSource {
 public:
  virtual ~ActivityItemSource() = default;
  virtual QVariant placeholderItem() const = 0;
  virtual QVariant item(const QString& activityType) const = 0;
  virtual QString subject(const QString& /*activityType*/) const { return {}; }
};

// An item of a share sheet: a plain value, or a source asked at sharing time.
struct ActivityItem {
  QVariant value;
  std::shared_ptr<ActivityItemSource> source;
};

// The ways a share sheet can share.
namespace ActivityType {
inline const QString postToFacebook = QStringLiteral("PostToFacebook");
inline const QString postToTwitter = QStringLiteral("PostToTwitter");
inline const QString postToWeibo = QStringLiteral("PostToWeibo");
inline const QString message = QStringLiteral("Message");
inline const QString mail = QStringLiteral("Mail");
inline const QString copyToPasteboard = QStringLiteral("CopyToPasteboard");
inline const QString airDrop = QStringLiteral("AirDrop");
inline const QString saveToFiles = QStringLiteral("SaveToFiles");
}  // namespace ActivityType

}  // namespace platform::ui
