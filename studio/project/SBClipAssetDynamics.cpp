// The clip's dynamics and equaliser settings, kept together in one stored
// dictionary so new stages need no change of the object model.
#include "studio/project/SBClipAsset.h"

namespace {

// The attribute name that holds all stages; renaming it would cut clips off from settings they
// already stored. The number keys that follow are spelled out again in the range tables of
// SBClipEffectRanges.cpp, so a changed spelling has to be changed there too.
const QString clipAssetDynamicsDynamicProcessorKey = QStringLiteral("dynamicProcessor_");
const QString identifierKey = QStringLiteral("identifier");
const QString thresholdKey = QStringLiteral("threshold");
const QString headroomKey = QStringLiteral("headroom");
const QString expansionThresholdKey = QStringLiteral("expansionThreshold");
const QString expansionRatioKey = QStringLiteral("expansionRatio");
const QString attackTimeKey = QStringLiteral("attackTime");
const QString releaseTimeKey = QStringLiteral("releaseTime");
const QString masterGainKey = QStringLiteral("masterGain");
const QString ratioKey = QStringLiteral("ratio");

// These values lie inside the noise gate limits of SBClipEffectRanges.cpp, four of them right on a
// bound. There is no master gain entry, so noiseMasterGain() reads 0 until one is set.
QVariantMap defaultNoiseGate() {
  return {{thresholdKey, 20},        {headroomKey, 40.0},   {expansionThresholdKey, -100},
          {expansionRatioKey, 50.0}, {attackTimeKey, 0.05}, {releaseTimeKey, 0.05}};
}

// Yields an empty string when the settings carry no identifier, a case both preset checks have to
// handle.
QString identifierOf(const QVariantMap& preset) { return preset.value(identifierKey).toString(); }

}  // namespace

// With nothing stored this is an empty map, so lookups in it simply find nothing.
QVariantMap SBClipAsset::dynamicProcessor() const { return value(clipAssetDynamicsDynamicProcessorKey).toMap(); }

// Replaces all stages at once: a stage missing from the argument is gone afterwards. Values are
// stored unclamped, and setAudioChanged() is not called here, unlike in the setters for single
// values.
void SBClipAsset::setDynamicProcessor(const QVariantMap& dynamics) {
  setValue(clipAssetDynamicsDynamicProcessorKey, dynamics);
}

QVariantMap SBClipAsset::dynamicsDictionary(const QString& key) const { return dynamicProcessor().value(key).toMap(); }

void SBClipAsset::setDynamicsDictionary(const QString& key, const QVariantMap& dictionary, bool marksAudioChanged) {
  replaceInDictionary(clipAssetDynamicsDynamicProcessorKey, key, dictionary);
  // The flag is optional because noiseGate() stores its defaults through this path, and merely
  // reading a setting must not mark the audio as changed.
  if (marksAudioChanged) setAudioChanged(true);
}

// Not const, because the first read of an unset gate writes the defaults into the clip. An empty
// stored gate counts as unset, so clearing the gate brings the defaults back at the next read.
QVariantMap SBClipAsset::noiseGate() {
  QVariantMap gate = dynamicsDictionary(noiseGateKey);
  if (gate.isEmpty()) {
    gate = defaultNoiseGate();
    setNoiseGate(gate);
  }
  return gate;
}

// Leaves the audio-changed flag alone; a caller replacing the whole gate has to set it when the
// sound is affected.
void SBClipAsset::setNoiseGate(const QVariantMap& gate) { setDynamicsDictionary(noiseGateKey, gate, false); }

QVariantMap SBClipAsset::audioCompression() const { return dynamicsDictionary(audioCompressionKey); }

// Marks the audio as changed even if the new settings equal the stored ones, as nothing is
// compared.
void SBClipAsset::setAudioCompression(const QVariantMap& compression) {
  setDynamicsDictionary(audioCompressionKey, compression, true);
}

QVariantMap SBClipAsset::audioEQ() const { return dynamicsDictionary(audioEQKey); }

void SBClipAsset::setAudioEQ(const QVariantMap& equaliser) { setDynamicsDictionary(audioEQKey, equaliser, true); }

// An equaliser without an identifier matches no preset, not even one that also lacks an
// identifier.
bool SBClipAsset::isSelectedEQPreset(const QVariantMap& preset) const {
  const QString selected = identifierOf(audioEQ());
  return !selected.isEmpty() && selected == identifierOf(preset);
}

// Differs from the equaliser check: when neither side has an identifier they match, so a clip with
// no compression selects the preset without one. If one side has a non-empty identifier and the
// other has none, they do not match.
bool SBClipAsset::isSelectedCompressionPreset(const QVariantMap& preset) const {
  const QVariantMap compression = audioCompression();
  if (!compression.contains(identifierKey) && !preset.contains(identifierKey)) return true;
  return identifierOf(compression) == identifierOf(preset);
}

// The gate is read through noiseGate() so that its defaults apply; other stages have none, and a
// missing value reads as 0.
float SBClipAsset::dynamicsValue(const QString& dictionary, const QString& key) {
  const QVariantMap values = dictionary == noiseGateKey ? noiseGate() : dynamicsDictionary(dictionary);
  return values.value(key).toFloat();
}

// Reads the stage, changes one entry and writes the stage back, keeping the other entries,
// including a preset's identifier. On a clip with no gate, setNoiseThreshold(-10) first stores the
// defaults, then the same set with threshold -10 instead of 20, and marks the audio as changed.
void SBClipAsset::setDynamicsValue(const QString& dictionary, const QString& key, double newValue) {
  QVariantMap values = dictionary == noiseGateKey ? noiseGate() : dynamicsDictionary(dictionary);
  values.insert(key, newValue);
  setDynamicsDictionary(dictionary, values, true);
}

// The gate getters may write the defaults, hence they are not const. Values are stored as double
// and narrowed to float on reading, so 0.05 comes back as the nearest float.
float SBClipAsset::noiseThreshold() { return dynamicsValue(noiseGateKey, thresholdKey); }
void SBClipAsset::setNoiseThreshold(double v) { setDynamicsValue(noiseGateKey, thresholdKey, v); }
float SBClipAsset::noiseHeadroom() { return dynamicsValue(noiseGateKey, headroomKey); }
void SBClipAsset::setNoiseHeadroom(double v) { setDynamicsValue(noiseGateKey, headroomKey, v); }
float SBClipAsset::noiseExpansionThreshold() { return dynamicsValue(noiseGateKey, expansionThresholdKey); }
void SBClipAsset::setNoiseExpansionThreshold(double v) { setDynamicsValue(noiseGateKey, expansionThresholdKey, v); }
float SBClipAsset::noiseExpansionRatio() { return dynamicsValue(noiseGateKey, expansionRatioKey); }
void SBClipAsset::setNoiseExpansionRatio(double v) { setDynamicsValue(noiseGateKey, expansionRatioKey, v); }
float SBClipAsset::noiseAttackTime() { return dynamicsValue(noiseGateKey, attackTimeKey); }
void SBClipAsset::setNoiseAttackTime(double v) { setDynamicsValue(noiseGateKey, attackTimeKey, v); }
float SBClipAsset::noiseReleaseTime() { return dynamicsValue(noiseGateKey, releaseTimeKey); }
void SBClipAsset::setNoiseReleaseTime(double v) { setDynamicsValue(noiseGateKey, releaseTimeKey, v); }
float SBClipAsset::noiseMasterGain() { return dynamicsValue(noiseGateKey, masterGainKey); }
void SBClipAsset::setNoiseMasterGain(double v) { setDynamicsValue(noiseGateKey, masterGainKey, v); }

// Read directly from the stored map, which keeps these getters const: nothing is filled in, and 0
// can mean either a stored zero or no value.
float SBClipAsset::audioCompressionThreshold() const { return audioCompression().value(thresholdKey).toFloat(); }
void SBClipAsset::setAudioCompressionThreshold(double v) { setDynamicsValue(audioCompressionKey, thresholdKey, v); }
float SBClipAsset::audioCompressionRatio() const { return audioCompression().value(ratioKey).toFloat(); }
void SBClipAsset::setAudioCompressionRatio(double v) { setDynamicsValue(audioCompressionKey, ratioKey, v); }
float SBClipAsset::audioCompressionExpansionThreshold() const {
  return audioCompression().value(expansionThresholdKey).toFloat();
}
// Shares its key with the gate's expansion threshold but lives in the compression dictionary, so
// neither setter affects the other.
void SBClipAsset::setAudioCompressionExpansionThreshold(double v) {
  setDynamicsValue(audioCompressionKey, expansionThresholdKey, v);
}
float SBClipAsset::audioCompressionExpansionRatio() const {
  return audioCompression().value(expansionRatioKey).toFloat();
}
void SBClipAsset::setAudioCompressionExpansionRatio(double v) {
  setDynamicsValue(audioCompressionKey, expansionRatioKey, v);
}
float SBClipAsset::audioCompressionAttackTime() const { return audioCompression().value(attackTimeKey).toFloat(); }
void SBClipAsset::setAudioCompressionAttackTime(double v) { setDynamicsValue(audioCompressionKey, attackTimeKey, v); }
float SBClipAsset::audioCompressionReleaseTime() const { return audioCompression().value(releaseTimeKey).toFloat(); }
void SBClipAsset::setAudioCompressionReleaseTime(double v) { setDynamicsValue(audioCompressionKey, releaseTimeKey, v); }
float SBClipAsset::audioCompressionMasterGain() const { return audioCompression().value(masterGainKey).toFloat(); }
void SBClipAsset::setAudioCompressionMasterGain(double v) { setDynamicsValue(audioCompressionKey, masterGainKey, v); }
