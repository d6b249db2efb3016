#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>

// A temporary home whose tests can swap the shipped resources for a folder of their own.
class GridResourcesTest : public testsupport::TemporaryHomeTest {
 protected:
  void TearDown() override { platform::foundation::Bundle::setMainResourceRoot(shippedRoot_); }

  // Points resource lookups at an empty folder and returns its path.
  QString useOwnResources() {
    const QString root = home.path() + QStringLiteral("/resources");
    QDir().mkpath(root);
    platform::foundation::Bundle::setMainResourceRoot(root);
    return root;
  }

  static void writeList(const QString& root, const QString& name, const QVariantMap& list) {
    ASSERT_TRUE(
        platform::foundation::PropertyList::write(list, root + QLatin1Char('/') + name + QStringLiteral(".plist")));
  }

 private:
  QString shippedRoot_ = platform::foundation::Bundle::main().resourceRoot();
};
