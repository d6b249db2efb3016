/*
 * Looks a file's extension up in one fixed table and answers its type identifier, or whether it is
 * a picture or a video. The three public functions go through `kindOf`, so an extension added to
 * the table is known to each of them at once; the file itself is never opened.
 */
#include "platform/photos/UniformType.h"

#include <QFileInfo>

#include <map>

namespace platform::photos {

namespace {
struct FileKind {
  const char* typeIdentifier;
  bool video;
};

const std::map<QString, FileKind>& kindsBySuffix() {
  static const std::map<QString, FileKind> kinds{
      {QStringLiteral("jpg"), {"public.jpeg", false}},
      {QStringLiteral("jpeg"), {"public.jpeg", false}},
      {QStringLiteral("png"), {"public.png", false}},
      {QStringLiteral("gif"), {"com.compuserve.gif", false}},
      {QStringLiteral("heic"), {"public.heic", false}},
      {QStringLiteral("tif"), {"public.tiff", false}},
      {QStringLiteral("tiff"), {"public.tiff", false}},
      {QStringLiteral("bmp"), {"com.microsoft.bmp", false}},
      {QStringLiteral("webp"), {"org.webmproject.webp", false}},
      {QStringLiteral("mp4"), {"public.mpeg-4", true}},
      {QStringLiteral("m4v"), {"public.mpeg-4", true}},
      {QStringLiteral("mov"), {"public.movie", true}},
      {QStringLiteral("mkv"), {"public.movie", true}},
      {QStringLiteral("webm"), {"public.movie", true}},
      {QStringLiteral("avi"), {"public.avi", true}},
  };
  return kinds;
}

// Only the part after the last dot counts, in lower case, so `a.b.MOV` is looked up as `mov`. The
// pointer stays valid because the static table never changes.
const FileKind* kindOf(const QString& path) {
  const auto found = kindsBySuffix().find(QFileInfo(path).suffix().toLower());
  return found == kindsBySuffix().end() ? nullptr : &found->second;
}
}  // namespace

QString uniformTypeForFile(const QString& path) {
  const FileKind* kind = kindOf(path);
  return kind ? QString::fromLatin1(kind->typeIdentifier) : QString();
}

// An unknown extension is neither picture nor video, so false here does not mean a video.
bool isPictureFile(const QString& path) {
  const FileKind* kind = kindOf(path);
  return kind && !kind->video;
}

bool isVideoFile(const QString& path) {
  const FileKind* kind = kindOf(path);
  return kind && kind->video;
}

}  // namespace platform::photos
