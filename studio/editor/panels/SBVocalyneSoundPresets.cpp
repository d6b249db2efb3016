/*
 * Looks up the equaliser sets and loads their presets from property lists in the app's resources.
 * One table indexed by set number feeds the name, picture, file and colour queries, and a shared
 * range check gives each its fallback. The clip queries work the other way: they load the presets
 * and ask the clip which one it matches. Nothing is cached, so callers that need a list repeatedly
 * should hold on to it.
 */
#include "studio/editor/panels/SBVocalyneSoundPresets.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/editor/Logging.h"
#include "studio/project/SBClipAsset.h"

#include <array>

namespace {

struct SBVocalyneSoundPresetSet {
  const char* name;
  const char* image;
  const char* list;
  QColor colour;
};

// The position in the table is the set number, so reordering entries changes what a number means
// and which set wins in equalizerSetOfClip. One entry too many fails to compile; one too few
// leaves a last set with null texts.
const std::array<SBVocalyneSoundPresetSet, SBVocalyneSoundPresets::equalizerSetCount> soundPresetSets = {{
    {"None", "PresetOriginal", "", QColor(0, 180, 162)},
    {"Voice", "PresetVoice", "EQVocalPresets", QColor(0, 180, 162)},
    {"Guitar", "PresetGuitar", "EQGuitarPresets", QColor(149, 92, 215)},
    {"Drums", "PresetDrums", "EQDrumsPresets", QColor(0, 180, 162)},
    {"Keyboards", "PresetKeyboards", "EQKeyboardPresets", QColor(251, 243, 0)},
    {"Horns", "PresetHorns", "EQHornsPresets", QColor(0, 167, 72)},
}};

// Returns null for numbers outside the table, such as -1 or 6. The size is cast to a signed type
// so that the comparison with mode stays signed.
const SBVocalyneSoundPresetSet* soundPresetSet(qint64 mode) {
  return mode >= 0 && mode < qint64(soundPresetSets.size()) ? &soundPresetSets[size_t(mode)] : nullptr;
}

// A missing file and an unreadable one are logged apart, but both give an empty list.
QList<QVariantMap> soundPresetList(const QString& name) {
  const QString path = platform::foundation::Bundle::main().pathForResource(name, QStringLiteral("plist"));
  if (path.isEmpty()) {
    qCWarning(lcEditor) << "no preset list" << name;
    return {};
  }
  const std::optional<QVariant> list = platform::foundation::PropertyList::read(path);
  if (!list || list->typeId() != QMetaType::QVariantList) {
    qCWarning(lcEditor) << "preset list" << name << "cannot be read";
    return {};
  }
  QList<QVariantMap> presets;
  // An entry that is not a map becomes an empty map and is not dropped, so indices still match the
  // file.
  for (const QVariant& entry : list->toList()) presets.append(entry.toMap());
  return presets;
}

}  // namespace

QString SBVocalyneSoundPresets::menuStringForEqualizerPresetMode(qint64 mode) {
  const SBVocalyneSoundPresetSet* set = soundPresetSet(mode);
  return set ? platform::foundation::Localization::localizedString(QString::fromLatin1(set->name)) : QString();
}

QImage SBVocalyneSoundPresets::menuImageForEqualizerPresetMode(qint64 mode) {
  const SBVocalyneSoundPresetSet* set = soundPresetSet(mode);
  return set ? sbBundleImage(QString::fromLatin1(set->image)) : QImage();
}

QString SBVocalyneSoundPresets::plistNameForEqualizerPresetMode(qint64 mode) {
  const SBVocalyneSoundPresetSet* set = soundPresetSet(mode);
  return set ? QString::fromLatin1(set->list) : QString();
}

QList<QVariantMap> SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(qint64 mode) {
  const QString name = plistNameForEqualizerPresetMode(mode);
  // Without a name no file is looked for, and so no warning is logged.
  return name.isEmpty() ? QList<QVariantMap>() : soundPresetList(name);
}

QColor SBVocalyneSoundPresets::menuColorForEqualizerMode(qint64 mode) {
  const SBVocalyneSoundPresetSet* set = soundPresetSet(mode);
  return set ? set->colour : QColor(Qt::white);
}

QList<QVariantMap> SBVocalyneSoundPresets::compressionPresetsWithOriginal() {
  QList<QVariantMap> presets = soundPresetList(QStringLiteral("CompressionPresets"));
  // Original takes index 0, so preset 0 of the file is found at index 1.
  if (!presets.isEmpty()) presets.prepend({{nameKey, originalName}});
  return presets;
}

bool SBVocalyneSoundPresets::hasRecordedAudio(const SBClipAsset& clip) { return !clip.audioURL().isEmpty(); }

// Up to the first match this reads one list after another from its file, so it is not cheap. The
// result 0 can mean no audio, no match or a match in set 0.
int SBVocalyneSoundPresets::equalizerSetOfClip(const SBClipAsset& clip) {
  if (!hasRecordedAudio(clip)) return 0;
  for (int mode = 0; mode < equalizerSetCount; ++mode) {
    for (const QVariantMap& preset : plistArrayForEqualizerPresetMode(mode)) {
      if (clip.isSelectedEQPreset(preset)) return mode;
    }
  }
  return 0;
}

// An empty list also gives 0, so check that the list has entries before using the index.
int SBVocalyneSoundPresets::equalizerPresetIndexOfClip(const SBClipAsset& clip, const QList<QVariantMap>& presets) {
  if (!hasRecordedAudio(clip)) return 0;
  for (int index = 0; index < presets.size(); ++index) {
    if (clip.isSelectedEQPreset(presets[index])) return index;
  }
  return 0;
}
