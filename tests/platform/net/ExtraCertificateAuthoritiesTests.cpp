/*
 * Points an environment variable at different kinds of path and checks whether installing from it
 * adds the authority to Qt's default TLS configuration or fails with a reason. That configuration
 * is shared by the whole process, so the test saves it first, puts it back before each case and
 * restores it at the end. Whether an authority is trusted is read from the configuration itself,
 * not taken from the return value.
 */
#include "platform/net/ExtraCertificateAuthorities.h"
#include "tests/support/TestTlsIdentity.h"

#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::net::ExtraCertificateAuthorities;

namespace {

const char* const variable = "VOCALYNE_TEST_CA_FILE";

// The file is closed when the local QFile is destroyed, so the contents are written out by the
// time the caller has the path.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& contents) {
  QFile file(folder.filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write(contents);
  return file.fileName();
}

// The file a person names is read as a small regular file: one bound, no wait on a
// FIFO or a device, and the reason told when it is refused; a link to a certificate
// file, as the system's own folder holds, is followed.
TEST(ExtraCertificateAuthorities, TrustsASmallPemFileAndRefusesAnythingElseWithTheReason) {
  const QSslConfiguration systemDefault = QSslConfiguration::defaultConfiguration();
  const testsupport::TestTlsIdentity identity;
  const QTemporaryDir folder;
  const QByteArray pem = identity.authority().toPem();
  const QString authority = writeFile(folder, "authority.pem", pem);
  const QString linked = folder.filePath("linked.pem");
  ASSERT_TRUE(QFile::link(authority, linked));
  const QString zeros = folder.filePath("zeros.pem");
  // Reading /dev/zero never reaches an end, and the link hides the device behind an ordinary name.
  ASSERT_TRUE(QFile::link("/dev/zero", zeros));
  const QString fifo = folder.filePath("fifo.pem");
  // Opening a FIFO to read normally waits for a writer, and none comes here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Repeating a valid certificate keeps the contents good, so the size is the one thing left to
  // refuse.
  QByteArray twoMebibytes = pem;
  while (twoMebibytes.size() < 2 * 1024 * 1024) twoMebibytes += pem;

  struct Case {
    const char* name;
    QString path;
    QString reason;  // empty when the authority is trusted
  };
  const Case cases[] = {
      {"a PEM file", authority, ""},
      {"a link to one", linked, ""},
      {"a link to /dev/zero", zeros, "not a regular file"},
      {"a FIFO without a writer", fifo, "not a regular file"},
      {"a folder", folder.path(), "not a regular file"},
      {"2 MiB of certificates", writeFile(folder, "long.pem", twoMebibytes), "larger than the 1048576 bytes allowed"},
      {"a missing file", folder.filePath("none.pem"), "No such file"},
      {"a file without a certificate", writeFile(folder, "text.pem", "not a certificate\n"), "holds no PEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset the authority installed by the first case would still be listed, and the
    // refused cases would find it trusted.
    QSslConfiguration::setDefaultConfiguration(systemDefault);
    qputenv(variable, QFile::encodeName(c.path));
    QString error;
    const bool installed = ExtraCertificateAuthorities::installFromEnvironment(variable, &error);
    const bool trusted = QSslConfiguration::defaultConfiguration().caCertificates().contains(identity.authority());
    if (c.reason.isEmpty()) {
      EXPECT_TRUE(installed) << error.toStdString();
      EXPECT_TRUE(trusted);
      continue;
    }
    EXPECT_FALSE(installed);
    EXPECT_FALSE(trusted);
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
  }
  // The loop uses EXPECT checks alone, so a failed case still reaches this clean-up.
  qunsetenv(variable);
  QSslConfiguration::setDefaultConfiguration(systemDefault);
}

}  // namespace
