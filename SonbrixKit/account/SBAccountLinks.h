#pragma once

#include <QString>
#include <QUrl>

// The service's addresses the account screens show, from the service configuration.
namespace SBAccountLinks {
// The terms-of-service page on the service's storage host.
QUrl termsOfService();
// The address that account requests, such as closing a profile, are mailed to.
QString supportEmail();
}  // namespace SBAccountLinks
