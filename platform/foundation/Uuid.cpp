/*
 * Makes random UUID text without Qt's braces, in upper case.
 */
#include "platform/foundation/Uuid.h"

#include <QUuid>

namespace platform::foundation {

QString uuidString() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace platform::foundation
