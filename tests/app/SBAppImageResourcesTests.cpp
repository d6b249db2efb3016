// Every picture the program's sources ask for by name is in its resources.
#include "platform/foundation/Bundle.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct RequestedImage {
  QString name;
  QString type;
  QString where;
};

// The arguments of the call whose parenthesis opens at `open`, split at its own commas.
QStringList argumentsAt(const QString& text, qsizetype open) {
  QStringList arguments{QString()};
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u')' && --depth == 0) return arguments;
    if (c == u',' && depth == 1) {
      arguments << QString();
      continue;
    }
    if (depth > 0) arguments.last() += c;
    if (c == u'(') ++depth;
  }
  return {};
}

QStringList literalsIn(const QString& text) {
  static const QRegularExpression literal(QStringLiteral("\"([^\"]*)\""));
  QStringList literals;
  for (auto each = literal.globalMatch(text); each.hasNext();) literals << each.next().captured(1);
  return literals;
}

// The names written out in the program's image requests, `sbBundleImage(name[, type])`:
// every literal of the name argument (both sides of a choice). Names built at run time
// (joined, formatted or taken from a table) are left out.
std::vector<RequestedImage> requestedImages(const QString& sourceRoot) {
  static const QRegularExpression call(QStringLiteral("\\bsbBundleImage\\("));
  static const QRegularExpression built(QStringLiteral("\\+|\\.arg\\(|%1|\\bconst\\b"));
  std::vector<RequestedImage> found;
  for (const char* folder : {"app", "studio"}) {
    QDirIterator it(sourceRoot + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto match = call.globalMatch(text); match.hasNext();) {
        const QStringList arguments = argumentsAt(text, match.next().capturedEnd() - 1);
        if (arguments.isEmpty() || built.match(arguments.first()).hasMatch()) continue;
        const QStringList types = arguments.size() > 1 ? literalsIn(arguments[1]) : QStringList();
        const QString type = types.size() == 1 ? types.first() : QStringLiteral("png");
        for (const QString& name : literalsIn(arguments.first()))
          found.push_back({name, type, QDir(sourceRoot).relativeFilePath(path)});
      }
    }
  }
  return found;
}

TEST(SBAppImageResourcesTest, EveryImageTheSourcesNameIsInTheResources) {
  // The resources of a build from source lie in the source tree, beside the sources.
  const QDir resources(platform::foundation::Bundle::main().resourceRoot());
  ASSERT_TRUE(resources.exists(QStringLiteral("../studio")));
  const auto requested = requestedImages(QDir::cleanPath(resources.filePath(QStringLiteral(".."))));
  ASSERT_GT(requested.size(), 50u) << "the walk found the program's image requests";
  for (const RequestedImage& image : requested) {
    EXPECT_FALSE(platform::foundation::Bundle::main().pathForResource(image.name, image.type).isEmpty())
        << image.name.toStdString() << "." << image.type.toStdString() << " asked for in " << image.where.toStdString();
  }
}

}  // namespace
