#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace platform::net {

// The chain that verification builds from `served` (the server's certificate first,
// then what it sent to help) up to one of `anchors`, the only certificates trusted,
// any of which may end a chain, a server certificate too. The chain must be valid
// now, fit a TLS server and name `host` (a name or an address). Empty when it does
// not verify.
QList<QSslCertificate> verifiedChain(const QList<QSslCertificate>& served, const QList<QSslCertificate>& anchors,
                                     const QString& host);

}  // namespace platform::net
