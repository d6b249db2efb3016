#pragma once

#include <QByteArray>
#include <QString>

// Registration of this device with the cloud push service, so the service can reach
// the signed-in user: the device's token goes to the push channel named by the
// configuration ("VOCALYNE_PUSH_CHANNEL"), and the endpoint id the service answers
// with becomes the push token of both settings stores. Tokens and endpoint ids are
// logged at debug level only. Main thread.
namespace SBAppPushRegistration {

// Registers the device (its token is made once per installation) for `userId`.
void registerDevice(const QString& userId);
// The token as text: two upper-case hexadecimal digits a byte, no separators.
QString deviceTokenText(const QByteArray& token);
// The endpoint id inside the service's "endpoint already exists" refusal; empty for
// any other message, so nothing but an endpoint id is ever stored as a token.
QString endpointFromRefusal(const QString& message);

}  // namespace SBAppPushRegistration
