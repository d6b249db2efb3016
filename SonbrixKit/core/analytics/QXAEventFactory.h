#pragma once

#include "SonbrixKit/core/analytics/QXAEvent.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class QXAUtil;

// Makes the pipeline's events, filled with the device's facts. The first event made
// on a fresh installation is marked as from a new device, and only that one: the
// mark and the installation's first timestamp are kept in the user defaults.
// Not locked: used from one thread at a time.
class QXAEventFactory {
 public:
  static inline const QString deviceNewKey = QStringLiteral("kSBDeviceNew");
  static inline const QString birthdateKey = QStringLiteral("kSBbirthdateUtcEpochMillis");

  // `util` outlives the factory.
  QXAEventFactory(const QXAUtil& util, QString token);

  std::shared_ptr<QXAEvent> createEventFromAction(const QString& action, const QVariantMap& properties,
                                                  const QString& userId, const QString& sessionId);

  // Reads the mark and the first timestamp, or a new device from now when there are none.
  void restore();
  void store() const;

  const QString& token() const { return token_; }
  bool deviceNew() const { return deviceNew_; }
  qint64 birthdateUtcEpochMillis() const { return birthdateUtcEpochMillis_; }

 private:
  const QXAUtil& util_;
  const QString token_;
  bool deviceNew_ = true;
  qint64 birthdateUtcEpochMillis_ = 0;
};
