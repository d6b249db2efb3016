#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace platform::foundation {

// An error record: a domain naming who failed, a code within that domain, and
// free-form details (a human-readable description under `descriptionKey`).
struct Error {
  static constexpr const char* descriptionKey = "NSLocalizedDescription";

  QString domain;
  int code = 0;
  QVariantMap userInfo;

  static Error make(const QString& domain, int code, const QString& description) {
    return {domain, code, {{descriptionKey, description}}};
  }
  QString description() const { return userInfo.value(descriptionKey).toString(); }
};

}  // namespace platform::foundation

// Lets an error travel inside another error's details, e.g. as its underlying cause.
Q_DECLARE_METATYPE(platform::foundation::Error)
