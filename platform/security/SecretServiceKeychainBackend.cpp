/*
 * Stores, looks up and clears keychain items through libsecret's blocking calls, so a caller waits
 * until the service answers. Items are matched by a schema with two string attributes, service and
 * account, which all three operations pass alike. Failures come back as a GError, which one helper
 * logs and frees. The availability check talks to the bus directly and touches no item.
 */
#include "platform/security/SecretServiceKeychainBackend.h"

#include "platform/security/Logging.h"

#include <QFileInfo>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace platform::security {

namespace {

const SecretSchema* schema() {
  // The entry with a null name ends the attribute list. Changing the schema name or an attribute
  // name would leave items stored earlier unfound, as lookups match on them.
  static const SecretSchema itemSchema = {"org.vocalyne.KeychainItem",
                                          SECRET_SCHEMA_NONE,
                                          {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                          0,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};
  return &itemSchema;
}

// Logs and frees a failure; true when there was one.
bool failed(GError* error, const char* what) {
  // GLib leaves the error pointer null on success, so callers start it at null and pass it here
  // after the call.
  if (!error) return false;
  qCWarning(lcKeychain) << what << error->message;
  g_error_free(error);
  return true;
}

bool sessionBusConfigured() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Systems with a per-user bus put its socket in the runtime directory, so the address variable
  // may be unset.
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace

bool SecretServiceKeychainBackend::isAvailable() {
  // Without a configured bus GLib would try to launch one; never wait on that.
  if (!sessionBusConfigured()) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (failed(error, "no session bus:") || !bus) return false;
  // Asking who owns the name does not start the service, and the wait is limited to 2000
  // milliseconds. The call takes over the floating parameter variant, so only the reply needs
  // releasing.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  // Gives back only the reference obtained above; GLib shares the session connection.
  g_object_unref(bus);
  if (failed(error, "secret service not reachable:") || !reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool SecretServiceKeychainBackend::write(const QString& service, const QString& account, const QByteArray& data) {
  // Named arrays keep the UTF-8 bytes alive for the pointers passed below.
  const QByteArray serviceName = service.toUtf8();
  const QByteArray accountName = account.toUtf8();
  const QByteArray label = serviceName + '/' + accountName;
  SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
  GError* error = nullptr;
  // Storing under attributes that already exist replaces that secret. The attribute pairs are
  // variadic and must end with a null pointer.
  secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr, &error,
                                    "service", serviceName.constData(), "account", accountName.constData(), nullptr);
  secret_value_unref(value);
  return !failed(error, "could not store a keychain item:");
}

std::optional<QByteArray> SecretServiceKeychainBackend::read(const QString& service, const QString& account) {
  GError* error = nullptr;
  SecretValue* value =
      secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(), "account",
                                         account.toUtf8().constData(), nullptr);
  // A null value without an error means that no item matched, which is not logged.
  if (failed(error, "could not read a keychain item:") || !value) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  // The bytes belong to the secret value, so they are copied before it is released.
  QByteArray data(bytes, qsizetype(length));
  secret_value_unref(value);
  return data;
}

void SecretServiceKeychainBackend::remove(const QString& service, const QString& account) {
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(), "account",
                             account.toUtf8().constData(), nullptr);
  // Clearing an item that does not exist sets no error, so nothing is logged for it.
  failed(error, "could not remove a keychain item:");
}

}  // namespace platform::security
