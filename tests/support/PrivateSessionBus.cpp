/*
 * Runs a session bus of its own for a test, listens to the signals on it and sends a service calls
 * that it should refuse or survive. The bus is a dbus-daemon child process whose printed address
 * the connections and the listener use, so it has to outlive both. The prober walks the service's
 * object tree by introspection, derives odd calls from each description and records those that got
 * no answer. Calls and waits keep the main loop running throughout.
 */
#include "tests/support/PrivateSessionBus.h"

#include "tests/support/RunLoop.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport {

namespace {

// Longer than any answer takes on a loaded machine; a call nobody answers waits it out.
constexpr int callTimeoutMilliseconds = 20000;
// Past this many unanswered calls the other side is gone or hung: the rest would only wait.
constexpr int unansweredEnough = 3;
// A bound on the walk: objects beyond it are not visited.
constexpr int objectsEnough = 100;
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString noSuchInterface = QStringLiteral("org.vocalyne.NoSuchInterface");

// `signature` joins the types of the input arguments only; outputs play no part in a call.
struct Method {
  QString interface;
  QString name;
  QString signature;
};
// Type and access are not kept, so writing is tried on read-only properties too.
struct Property {
  QString interface;
  QString name;
};
// What one object says about itself; `children` holds names relative to its path.
struct Node {
  QStringList children;
  QList<Method> methods;
  QList<Property> properties;
};

// Reads introspection XML in one pass. Malformed text ends the loop and leaves what was read up to
// there; an empty text gives an empty node.
Node parse(const QString& xml) {
  Node node;
  QXmlStreamReader reader(xml);
  QString interface;
  Method* method = nullptr;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attributes = reader.attributes();
    const QString name = attributes.value(QStringLiteral("name")).toString();
    if (reader.name() == QLatin1String("node") && !name.isEmpty()) {
      node.children << name;
    } else if (reader.name() == QLatin1String("interface")) {
      interface = name;
      method = nullptr;
    } else if (reader.name() == QLatin1String("method")) {
      node.methods.append({interface, name, {}});
      // Appending may move the list's elements, so the pointer is taken anew after each append.
      method = &node.methods.last();
    } else if (reader.name() == QLatin1String("signal")) {
      // Without this, the arguments of a signal would be added to the method before it. In the
      // same way a new interface clears the pointer.
      method = nullptr;
    } else if (reader.name() == QLatin1String("arg") && method &&
               attributes.value(QStringLiteral("direction")) != QLatin1String("out")) {
      // An argument without a direction counts as input, which is the default for methods.
      method->signature += attributes.value(QStringLiteral("type")).toString();
    } else if (reader.name() == QLatin1String("property")) {
      node.properties.append({interface, name});
    }
  }
  return node;
}

// The complete types of a signature one by one: "a{sv}x" gives "a{sv}" and "x".
QStringList completeTypes(const QString& signature) {
  // For "a{sv}x", the "a" is skipped, the bracket raises the depth to 1 and its partner brings it
  // back to 0 at position 5, which yields "a{sv}"; the next round yields "x". Nested arrays such
  // as "aai" stay one type.
  QStringList types;
  for (qsizetype at = 0; at < signature.size();) {
    const qsizetype start = at;
    while (at < signature.size() && signature[at] == QLatin1Char('a')) ++at;
    if (at < signature.size() && (signature[at] == QLatin1Char('(') || signature[at] == QLatin1Char('{'))) {
      int depth = 0;
      do {
        depth += signature[at] == QLatin1Char('(') || signature[at] == QLatin1Char('{');
        depth -= signature[at] == QLatin1Char(')') || signature[at] == QLatin1Char('}');
        ++at;
      } while (at < signature.size() && depth > 0);
    } else {
      ++at;
    }
    types << signature.mid(start, at - start);
  }
  return types;
}

// Values of the right type that a careful caller would not send; none for types
// this prober does not write.
QVariantList oddValues(const QString& type) {
  using Limits = std::numeric_limits<qlonglong>;
  // The key is a complete type. The first value of each list also serves as the filler for the
  // other arguments in `oddArguments`, so the order matters.
  static const QMap<QString, QVariantList> values{
      {QStringLiteral("y"), {QVariant::fromValue(uchar(255))}},
      {QStringLiteral("b"), {true}},
      {QStringLiteral("n"), {QVariant::fromValue(std::numeric_limits<short>::min())}},
      {QStringLiteral("q"), {QVariant::fromValue(std::numeric_limits<ushort>::max())}},
      {QStringLiteral("i"), {std::numeric_limits<int>::min(), 0}},
      {QStringLiteral("u"), {std::numeric_limits<uint>::max()}},
      {QStringLiteral("x"), {Limits::min(), Limits::max(), qlonglong(0)}},
      {QStringLiteral("t"), {std::numeric_limits<qulonglong>::max()}},
      {QStringLiteral("d"), {std::nan(""), -HUGE_VAL, 1e308}},
      {QStringLiteral("s"), {QString(), QString(100000, QLatin1Char('x')), QStringLiteral("org.mpris.MediaPlayer2")}},
      {QStringLiteral("o"),
       {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}},
      {QStringLiteral("g"), {QVariant::fromValue(QDBusSignature(QStringLiteral("a{sv}")))}},
      {QStringLiteral("v"),
       {QVariant::fromValue(QDBusVariant(42)), QVariant::fromValue(QDBusVariant(QString())),
        QVariant::fromValue(QDBusVariant(QVariantMap()))}},
      {QStringLiteral("as"), {QStringList(), QStringList{QString()}}},
      {QStringLiteral("ay"), {QByteArray(), QByteArray(1000, '\0')}},
      {QStringLiteral("a{sv}"), {QVariantMap(), QVariantMap{{QString(), 0}}}}};
  return values.value(type);
}

// For a parameter that happens to have one of these types, that value is simply a valid one.
const QVariantList& wrongTypes() {
  static const QVariantList wrong{42,
                                  QStringLiteral("odd"),
                                  QVariant::fromValue(QDBusVariant(true)),
                                  QByteArray("odd"),
                                  QVariantMap(),
                                  QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))};
  return wrong;
}

// Argument lists for a method taking `signature`: wrong types, one too many, one too
// few, and the right types with odd values.
QList<QVariantList> oddArguments(const QString& signature) {
  // For "si" this makes 13 lists: six of wrong types, one too long, one too short, then three with
  // odd strings and two with odd integers.
  const QStringList types = completeTypes(signature);
  QList<QVariantList> lists;
  // At least one argument, so that a method taking none is still called with one it does not
  // expect.
  for (const QVariant& wrong : wrongTypes()) lists.append(QVariantList(std::max<qsizetype>(types.size(), 1), wrong));
  QVariantList typical;
  for (const QString& type : types) {
    // A type without values cannot be filled in, so such a method gets the wrong types only.
    if (oddValues(type).isEmpty()) return lists;
    typical.append(oddValues(type).first());
  }
  lists.append(typical + QVariantList{1});
  if (!typical.isEmpty()) lists.append(typical.mid(0, typical.size() - 1));
  for (qsizetype at = 0; at < types.size(); ++at) {
    for (const QVariant& value : oddValues(types[at])) {
      QVariantList odd = typical;
      odd[at] = value;
      lists.append(odd);
    }
  }
  return lists;
}

// Carries out one probe: `call` writes each outcome into `report_`, and the loops read it back
// through `gone()` to know when to stop. The report is never cleared, so each probe needs a new
// object.
class Prober {
 public:
  Prober(const QDBusConnection& caller, const QString& service) : caller_(caller), service_(service) {}

  OddCallsReport probe() {
    QStringList paths{QStringLiteral("/")};
    // Found children join the end of the queue, so objects near the root come first and are still
    // covered when the limit cuts the walk short.
    while (!paths.isEmpty() && report_.objects.size() < objectsEnough && !gone()) {
      const QString path = paths.takeFirst();
      report_.objects << path;
      const QDBusMessage reply =
          call(path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
      // An error reply carries no introspection XML, so the node comes out empty; the object still
      // gets the calls that need no description.
      const Node node = parse(reply.arguments().value(0).toString());
      // The root already ends in a slash: "/" and "org" give "/org", while "/org" and "mpris" give
      // "/org/mpris".
      for (const QString& child : node.children) paths << (path == QLatin1String("/") ? path : path + u'/') + child;
      probeMethods(path, node);
      probeProperties(path, node);
    }
    return report_;
  }

 private:
  bool gone() const { return report_.unanswered.size() >= unansweredEnough; }

  QDBusMessage call(const QString& path, const QString& interface, const QString& member, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, member);
    message.setArguments(args);
    const QDBusMessage reply = PrivateSessionBus::call(caller_, message);
    ++report_.calls;
    // Errors that arise when nobody replied, as opposed to a refusal by the service itself. A
    // refusal counts as an answer, since refusing an odd call is proper.
    static const QStringList noAnswer{QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                      QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
                                      QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                      QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
                                      QStringLiteral("org.freedesktop.DBus.Error.Disconnected")};
    const bool answered = reply.type() == QDBusMessage::ReplyMessage ||
                          (reply.type() == QDBusMessage::ErrorMessage && !noAnswer.contains(reply.errorName()));
    if (!answered) {
      report_.unanswered
          << QStringLiteral("%1 %2.%3(%4): %5").arg(path, interface, member, message.signature(), reply.errorName());
    }
    return reply;
  }

  void probeMethods(const QString& path, const Node& node) {
    for (const Method& method : node.methods) {
      for (const QVariantList& args : oddArguments(method.signature)) {
        // Checked before each call, because every unanswered one may cost the full timeout.
        if (gone()) return;
        call(path, method.interface, method.name, args);
      }
      // Without an interface the object picks the method by its name.
      call(path, {}, method.name, {});
      call(path, method.interface, method.name + QStringLiteral("NoSuch"), {});
    }
    // Sent even to an object that lists no methods.
    call(path, noSuchInterface, QStringLiteral("Anything"), {QStringLiteral("odd")});
  }

  void probeProperties(const QString& path, const Node& node) {
    // The empty and the unknown interface are tried on every object, even one without properties.
    QStringList interfaces{QString(), noSuchInterface};
    for (const Property& property : node.properties) {
      if (!interfaces.contains(property.interface)) interfaces << property.interface;
    }
    // The check sits here so that the loops below need none: once the service is gone they run out
    // without calling.
    const auto properties = [&](const QString& member, const QVariantList& args) {
      if (!gone()) call(path, propertiesInterface, member, args);
    };
    for (const QString& interface : interfaces) {
      properties(QStringLiteral("GetAll"), {interface});
      properties(QStringLiteral("Get"), {interface, QStringLiteral("NoSuchProperty")});
      properties(QStringLiteral("Set"),
                 {interface, QStringLiteral("NoSuchProperty"), QVariant::fromValue(QDBusVariant(1))});
    }
    // Fourteen calls for each property: one read and three writes under each of three interface
    // names, then two malformed writes.
    for (const Property& property : node.properties) {
      for (const QString& interface : {property.interface, QString(), noSuchInterface}) {
        properties(QStringLiteral("Get"), {interface, property.name});
        for (const QVariant& value : {QVariant(7), QVariant(QStringLiteral("odd")), QVariant(QVariantMap())}) {
          properties(QStringLiteral("Set"), {interface, property.name, QVariant::fromValue(QDBusVariant(value))});
        }
      }
      // `Set` expects its value wrapped in a variant; here it comes bare, and in the next call it
      // is left out.
      properties(QStringLiteral("Set"), {property.interface, property.name, QStringLiteral("not a variant")});
      properties(QStringLiteral("Set"), {property.interface, property.name});
    }
    // Two arguments are the right number for `Get` but of the wrong type, and three are right for
    // `Set` except that the last is no variant. The other combinations have the wrong number.
    for (const QVariantList& args : {QVariantList{}, QVariantList{1, 2},
                                     QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}) {
      properties(QStringLiteral("Get"), args);
      properties(QStringLiteral("GetAll"), args);
      properties(QStringLiteral("Set"), args);
    }
    properties(QStringLiteral("NoSuchMethod"), {});
  }

  QDBusConnection caller_;
  QString service_;
  OddCallsReport report_;
};

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  // Without forking, the daemon stays the direct child that the destructor can end. It prints its
  // address on standard output, descriptor 1, once it is ready to be reached.
  daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
  // When no address comes in time, `address_` is left unset and later connections have nothing to
  // reach.
  if (!daemon_.waitForReadyRead(callTimeoutMilliseconds)) return;
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
  // Qt keeps named connections in a registry of the process, so they do not close by themselves;
  // they go before the daemon does.
  for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  daemon_.terminate();
  daemon_.waitForFinished();
}

QDBusConnection PrivateSessionBus::connect(const QString& name) {
  // Noted for the destructor, which closes connections by name.
  connections_ << name;
  return QDBusConnection::connectToBus(address_, name);
}

// The call is asynchronous and the main loop runs meanwhile, so that a service living on this same
// thread can answer. A blocking call would keep it from ever doing so.
QDBusMessage PrivateSessionBus::call(const QDBusConnection& caller, const QDBusMessage& message) {
  QDBusPendingCall pending = caller.asyncCall(message, callTimeoutMilliseconds);
  runLoopUntil([&] { return pending.isFinished(); });
  return pending.reply();
}

BusSignalListener::BusSignalListener(const PrivateSessionBus& bus, const QString& name) {
  monitor_.start(QStringLiteral("gdbus"), {"monitor", "--address", bus.address(), "--dest", name});
}

BusSignalListener::~BusSignalListener() {
  monitor_.terminate();
  monitor_.waitForFinished();
}

// Takes complete lines only and does not wait; the start of a line stays buffered until its rest
// arrives.
void BusSignalListener::read() {
  while (monitor_.canReadLine()) heard_ << QString::fromUtf8(monitor_.readLine()).trimmed();
}

// The listener's match rule goes in some time after it starts: the owner calls out until it is heard.
bool BusSignalListener::following(const QDBusConnection& owner) {
  // `owner` has to hold the name the listener was started with, since the monitor shows signals
  // from that name alone.
  const QString call = QStringLiteral("org.vocalyne.Listening.Call");
  const bool heard = runLoopUntil([&] {
    // A signal sent before the rule is in place is lost, so each round sends another and leaves
    // the monitor 50 ms to print it.
    owner.send(QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("org.vocalyne.Listening"),
                                          QStringLiteral("Call")));
    runLoopFor(0.05);
    read();
    return !heard_.filter(call).isEmpty();
  });
  forget();
  return heard;
}

// One single line has to contain all the parts; parts spread over two lines do not count. Lines
// are not used up by a match, so a signal heard earlier satisfies the wait at once.
bool BusSignalListener::hears(const QStringList& parts) {
  return runLoopUntil([&] {
    read();
    return std::any_of(heard_.cbegin(), heard_.cend(), [&](const QString& line) {
      return std::all_of(parts.cbegin(), parts.cend(), [&](const QString& part) { return line.contains(part); });
    });
  });
}

const QStringList& BusSignalListener::heard() {
  read();
  return heard_;
}

// Returns only when the walk is over, which takes long if calls go unanswered.
OddCallsReport callEverythingOddly(const QDBusConnection& caller, const QString& service) {
  return Prober(caller, service).probe();
}

}  // namespace testsupport
