#pragma once

#include <QString>

namespace platform::foundation {

// A fresh random UUID in its canonical upper-case text form
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString uuidString();

}  // namespace platform::foundation