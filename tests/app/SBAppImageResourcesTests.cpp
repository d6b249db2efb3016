// Every picture the program's sources ask for by name is in its resources.
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/Bundle.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <functional>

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

// Where one kind of image request is made: the source folders, the call's pattern, and
// how a name and type written in it are looked up.
struct RequestKind {
  std::vector<const char*> folders;
  QRegularExpression call;
  // Whether a name with a dot carries its type ("Edit.png"), as a button's image name does.
  bool nameCarriesType;
  std::function<bool(const QString& name, const QString& type)> isPresent;
};

// The names written out in the requests of `kind`, `call(name[, type])`: every literal
// of the name argument (both sides of a choice), of the literal second argument's type,
// else "png". Names built at run time (joined, formatted or taken from a table) are
// left out.
std::vector<RequestedImage> requestedImages(const QString& sourceRoot, const RequestKind& kind) {
  static const QRegularExpression built(QStringLiteral("\\+|\\.arg\\(|%1|\\bconst\\b"));
  std::vector<RequestedImage> found;
  for (const char* folder : kind.folders) {
    QDirIterator it(sourceRoot + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto match = kind.call.globalMatch(text); match.hasNext();) {
        const QStringList arguments = argumentsAt(text, match.next().capturedEnd() - 1);
        if (arguments.isEmpty() || built.match(arguments.first()).hasMatch()) continue;
        const QStringList types = arguments.size() > 1 ? literalsIn(arguments[1]) : QStringList();
        const QString type = types.size() == 1 ? types.first() : QStringLiteral("png");
        for (const QString& name : literalsIn(arguments.first())) {
          const qsizetype dot = name.lastIndexOf(u'.');
          if (!kind.nameCarriesType || dot < 0) {
            found.push_back({name, type, QDir(sourceRoot).relativeFilePath(path)});
          } else {
            found.push_back({name.left(dot), name.mid(dot + 1), QDir(sourceRoot).relativeFilePath(path)});
          }
        }
      }
    }
  }
  return found;
}

QString sourceRoot() {
  // The resources of a build from source lie in the source tree, beside the sources.
  const QDir resources(platform::foundation::Bundle::main().resourceRoot());
  return resources.exists(QStringLiteral("../studio")) ? QDir::cleanPath(resources.filePath(QStringLiteral("..")))
                                                       : QString();
}

void expectEveryRequestedImagePresent(const RequestKind& kind, size_t atLeast) {
  const QString root = sourceRoot();
  ASSERT_FALSE(root.isEmpty()) << "the sources lie beside the resources";
  const auto requested = requestedImages(root, kind);
  ASSERT_GE(requested.size(), atLeast) << "the walk found the image requests";
  for (const RequestedImage& image : requested) {
    EXPECT_TRUE(kind.isPresent(image.name, image.type))
        << image.name.toStdString() << "." << image.type.toStdString() << " asked for in " << image.where.toStdString();
  }
}

TEST(SBAppImageResourcesTest, EveryImageTheSourcesNameIsInTheResources) {
  expectEveryRequestedImagePresent(
      {{"app", "studio"},
       QRegularExpression(QStringLiteral("\\bsbBundleImage\\(")),
       false,
       [](const QString& name, const QString& type) {
         return !platform::foundation::Bundle::main().pathForResource(name, type).isEmpty();
       }},
      51);
}

// The service library's pictures come from its own resource folder, by the library's
// own lookup; a button's image name is looked up there too.
TEST(SBAppImageResourcesTest, EveryImageTheServiceLibraryNamesIsInItsResources) {
  expectEveryRequestedImagePresent(
      {{"SonbrixKit"},
       QRegularExpression(QStringLiteral("\\b(sbImageNamed|sb_ImageNamed|sb_PNGImageNamed|setImageName)\\(")),
       true,
       [](const QString& name, const QString& type) { return !sbImageNamed(name, type).isNull(); }},
      6);
}

}  // namespace
