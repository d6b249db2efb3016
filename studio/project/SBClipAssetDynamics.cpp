// The clip's dynamics and equaliser settings, kept together in one stored
// dictionary so new stages need no change of the object model.
#include "studio/project/SBClipAsset.h"

namespace {

const QString kDynamicProcessor = QStringLiteral("dynamicProcessor_");
const QString kIdentifier = QStringLiteral("identifier");
const QString kThreshold = QStringLiteral("threshold");
const QString kHeadroom = QStringLiteral("headroom");
const QString kExpansionThreshold = QStringLiteral("expansionThreshold");
const QString kExpansionRatio = QStringLiteral("expansionRatio");
const QString kAttackTime = QStringLiteral("attackTime");
const QString kReleaseTime = QStringLiteral("releaseTime");
const QString kMasterGain = QStringLiteral("masterGain");
const QString kRatio = QStringLiteral("ratio");

QVariantMap defaultNoiseGate() {
  return {{kThreshold, 20},        {kHeadroom, 40.0},   {kExpansionThreshold, -100},
          {kExpansionRatio, 50.0}, {kAttackTime, 0.05}, {kReleaseTime, 0.05}};
}

QString identifierOf(const QVariantMap& preset) { return preset.value(kIdentifier).toString(); }

}  // namespace

QVariantMap SBClipAsset::dynamicProcessor() const { return value(kDynamicProcessor).toMap(); }

void SBClipAsset::setDynamicProcessor(const QVariantMap& dynamics) { setValue(kDynamicProcessor, dynamics); }

QVariantMap SBClipAsset::dynamicsDictionary(const QString& key) const { return dynamicProcessor().value(key).toMap(); }

void SBClipAsset::setDynamicsDictionary(const QString& key, const QVariantMap& dictionary, bool marksAudioChanged) {
  replaceInDictionary(kDynamicProcessor, key, dictionary);
  if (marksAudioChanged) setAudioChanged(true);
}

QVariantMap SBClipAsset::noiseGate() {
  QVariantMap gate = dynamicsDictionary(noiseGateKey);
  if (gate.isEmpty()) {
    gate = defaultNoiseGate();
    setNoiseGate(gate);
  }
  return gate;
}

void SBClipAsset::setNoiseGate(const QVariantMap& gate) { setDynamicsDictionary(noiseGateKey, gate, false); }

QVariantMap SBClipAsset::audioCompression() const { return dynamicsDictionary(audioCompressionKey); }

void SBClipAsset::setAudioCompression(const QVariantMap& compression) {
  setDynamicsDictionary(audioCompressionKey, compression, true);
}

QVariantMap SBClipAsset::audioEQ() const { return dynamicsDictionary(audioEQKey); }

void SBClipAsset::setAudioEQ(const QVariantMap& equaliser) { setDynamicsDictionary(audioEQKey, equaliser, true); }

bool SBClipAsset::isSelectedEQPreset(const QVariantMap& preset) const {
  const QString selected = identifierOf(audioEQ());
  return !selected.isEmpty() && selected == identifierOf(preset);
}

bool SBClipAsset::isSelectedCompressionPreset(const QVariantMap& preset) const {
  const QVariantMap compression = audioCompression();
  if (!compression.contains(kIdentifier) && !preset.contains(kIdentifier)) return true;
  return identifierOf(compression) == identifierOf(preset);
}

float SBClipAsset::dynamicsValue(const QString& dictionary, const QString& key) {
  const QVariantMap values = dictionary == noiseGateKey ? noiseGate() : dynamicsDictionary(dictionary);
  return values.value(key).toFloat();
}

void SBClipAsset::setDynamicsValue(const QString& dictionary, const QString& key, double newValue) {
  QVariantMap values = dictionary == noiseGateKey ? noiseGate() : dynamicsDictionary(dictionary);
  values.insert(key, newValue);
  setDynamicsDictionary(dictionary, values, true);
}

float SBClipAsset::noiseThreshold() { return dynamicsValue(noiseGateKey, kThreshold); }
void SBClipAsset::setNoiseThreshold(double v) { setDynamicsValue(noiseGateKey, kThreshold, v); }
float SBClipAsset::noiseHeadroom() { return dynamicsValue(noiseGateKey, kHeadroom); }
void SBClipAsset::setNoiseHeadroom(double v) { setDynamicsValue(noiseGateKey, kHeadroom, v); }
float SBClipAsset::noiseExpansionThreshold() { return dynamicsValue(noiseGateKey, kExpansionThreshold); }
void SBClipAsset::setNoiseExpansionThreshold(double v) { setDynamicsValue(noiseGateKey, kExpansionThreshold, v); }
float SBClipAsset::noiseExpansionRatio() { return dynamicsValue(noiseGateKey, kExpansionRatio); }
void SBClipAsset::setNoiseExpansionRatio(double v) { setDynamicsValue(noiseGateKey, kExpansionRatio, v); }
float SBClipAsset::noiseAttackTime() { return dynamicsValue(noiseGateKey, kAttackTime); }
void SBClipAsset::setNoiseAttackTime(double v) { setDynamicsValue(noiseGateKey, kAttackTime, v); }
float SBClipAsset::noiseReleaseTime() { return dynamicsValue(noiseGateKey, kReleaseTime); }
void SBClipAsset::setNoiseReleaseTime(double v) { setDynamicsValue(noiseGateKey, kReleaseTime, v); }
float SBClipAsset::noiseMasterGain() { return dynamicsValue(noiseGateKey, kMasterGain); }
void SBClipAsset::setNoiseMasterGain(double v) { setDynamicsValue(noiseGateKey, kMasterGain, v); }

float SBClipAsset::audioCompressionThreshold() const { return audioCompression().value(kThreshold).toFloat(); }
void SBClipAsset::setAudioCompressionThreshold(double v) { setDynamicsValue(audioCompressionKey, kThreshold, v); }
float SBClipAsset::audioCompressionRatio() const { return audioCompression().value(kRatio).toFloat(); }
void SBClipAsset::setAudioCompressionRatio(double v) { setDynamicsValue(audioCompressionKey, kRatio, v); }
float SBClipAsset::audioCompressionExpansionThreshold() const {
  return audioCompression().value(kExpansionThreshold).toFloat();
}
void SBClipAsset::setAudioCompressionExpansionThreshold(double v) {
  setDynamicsValue(audioCompressionKey, kExpansionThreshold, v);
}
float SBClipAsset::audioCompressionExpansionRatio() const {
  return audioCompression().value(kExpansionRatio).toFloat();
}
void SBClipAsset::setAudioCompressionExpansionRatio(double v) {
  setDynamicsValue(audioCompressionKey, kExpansionRatio, v);
}
float SBClipAsset::audioCompressionAttackTime() const { return audioCompression().value(kAttackTime).toFloat(); }
void SBClipAsset::setAudioCompressionAttackTime(double v) { setDynamicsValue(audioCompressionKey, kAttackTime, v); }
float SBClipAsset::audioCompressionReleaseTime() const { return audioCompression().value(kReleaseTime).toFloat(); }
void SBClipAsset::setAudioCompressionReleaseTime(double v) { setDynamicsValue(audioCompressionKey, kReleaseTime, v); }
float SBClipAsset::audioCompressionMasterGain() const { return audioCompression().value(kMasterGain).toFloat(); }
void SBClipAsset::setAudioCompressionMasterGain(double v) { setDynamicsValue(audioCompressionKey, kMasterGain, v); }
