#include "SonbrixKit/core/foundation/SBSignalOperators.h"

#include "SonbrixKit/core/foundation/SBErrorDomain.h"

using platform::reactive::Signal;

Signal SBSignalOperators::finallyWith(const Signal& source, const Signal& other) {
  // The source's failure is caught before `other` joins in, so a failure of `other`
  // itself passes on without running it again.
  return source
      .catchError([other](const platform::foundation::Error& error) {
        return other.ignoreValues().concat(Signal::error(error));
      })
      .flattenMap([other](const QVariant& value) { return other.ignoreValues().concat(Signal::value(value)); });
}

Signal SBSignalOperators::localizeError(const Signal& source, const QString& description, const QString& domain,
                                        int code) {
  return source.catchError([description, domain, code](const platform::foundation::Error& error) {
    if (error.domain != domain || error.code != code) return Signal::error(error);
    return Signal::error(SBErrorDomain::errorFromErrorWithLocalizedDescription(error, description));
  });
}
