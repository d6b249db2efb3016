/*
 * Checks the rules for numbers typed into the sound fields, with two tables and one short loop.
 * The first table takes a finished text, the value it belongs to and the processor in use, and
 * asks both whether the text is valid and which bound replaces it. The second takes a single edit
 * before it is applied and asks whether the keyboard lets it through. The last test pins the order
 * of the dynamics rows. The validator is called through static functions, and the cases share no
 * state.
 */
#include "studio/editor/panels/SBVocalyneSoundValueValidator.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Passed as the processor mode, which moves some limits: a threshold of 5 is out of range in mode
// 0 and valid in mode 1, while for a ratio of 40 it is the reverse.
constexpr int noiseGate = 0;
constexpr int compressor = 1;

struct TypedValueCase {
  SBSoundValue value;
  int processorMode;
  QString text;
  // False with no bound marks a malformed text; false with a bound marks a number outside the
  // range.
  bool valid;
  // What Done shows instead of an invalid number; none keeps the text.
  std::optional<QString> bound;
};

class SBVocalyneSoundValueValidatorTypedTest : public testing::TestWithParam<TypedValueCase> {};

TEST_P(SBVocalyneSoundValueValidatorTypedTest, DoneAcceptsOnlyWholeNumbersInRange) {
  const TypedValueCase& c = GetParam();
  EXPECT_EQ(SBVocalyneSoundValueValidator::isValid(c.text, c.value, c.processorMode), c.valid) << c.text.toStdString();
  // The optionals are compared whole, so a valid text must yield no replacement at all, not a copy
  // of itself.
  EXPECT_EQ(SBVocalyneSoundValueValidator::boundTextFor(c.text, c.value, c.processorMode), c.bound)
      << c.text.toStdString();
}

// A bound is text in the field's own format, so its decimals are part of the expectation: two for
// frequency and Q, one for gain and threshold, three for attack, none for ratio. For the gate's
// threshold, -120 becomes -100.0 and 5 becomes 0.0, each the nearer end of the range.
INSTANTIATE_TEST_SUITE_P(Table, SBVocalyneSoundValueValidatorTypedTest,
                         testing::Values(
                             // The frequency is accepted up to the slider's 20480 Hz, and replaced by 20000 above it.
                             TypedValueCase{SBSoundValue::BandFrequency, noiseGate, "25000", false, "20000.00"},
                             TypedValueCase{SBSoundValue::BandFrequency, noiseGate, "20300", true, std::nullopt},
                             TypedValueCase{SBSoundValue::BandFrequency, noiseGate, "20480", true, std::nullopt},
                             TypedValueCase{SBSoundValue::BandFrequency, noiseGate, "19.9", false, "20.00"},
                             TypedValueCase{SBSoundValue::BandQ, noiseGate, "0.05", false, "0.10"},
                             TypedValueCase{SBSoundValue::BandQ, noiseGate, ".5", true, std::nullopt},
                             TypedValueCase{SBSoundValue::EQMasterGain, noiseGate, "-96", true, std::nullopt},
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "24.5", false, "24.0"},
                             // The threshold's top depends on the processor.
                             TypedValueCase{SBSoundValue::Threshold, noiseGate, "-120", false, "-100.0"},
                             TypedValueCase{SBSoundValue::Threshold, noiseGate, "5", false, "0.0"},
                             TypedValueCase{SBSoundValue::Threshold, compressor, "5", true, std::nullopt},
                             TypedValueCase{SBSoundValue::Threshold, compressor, "25", false, "20.0"},
                             TypedValueCase{SBSoundValue::Ratio, noiseGate, "40", true, std::nullopt},
                             TypedValueCase{SBSoundValue::Ratio, compressor, "40", false, "30"},
                             TypedValueCase{SBSoundValue::Ratio, compressor, "0", false, "1"},
                             TypedValueCase{SBSoundValue::Attack, compressor, "0.0005", false, "0.001"},
                             TypedValueCase{SBSoundValue::Release, noiseGate, "3", true, std::nullopt},
                             TypedValueCase{SBSoundValue::ProcessorGain, noiseGate, "-41", false, "-40.0"},
                             // A text without digits reads as 0: valid for a gain or threshold,
                             // below the range of a ratio or frequency.
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "", true, std::nullopt},
                             TypedValueCase{SBSoundValue::Threshold, compressor, "", true, std::nullopt},
                             TypedValueCase{SBSoundValue::Ratio, noiseGate, "", false, "1"},
                             TypedValueCase{SBSoundValue::BandFrequency, noiseGate, ".", false, "20.00"},
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "-", true, std::nullopt},
                             // Malformed texts are no value.
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "--5", false, std::nullopt},
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "1.2.3", false, std::nullopt},
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "5-", false, std::nullopt},
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, "1e1", false, std::nullopt},
                             TypedValueCase{SBSoundValue::BandGain, noiseGate, " 5", false, std::nullopt}));

// One edit of a field: `length` characters of `text` from `position` give way to `replacement`. A
// length of 0 inserts, and an empty replacement deletes.
struct ReplacementCase {
  QString text;
  int position;
  int length;
  QString replacement;
  bool allowsNegative;
  bool accepted;
};

class SBVocalyneSoundValueValidatorFilterTest : public testing::TestWithParam<ReplacementCase> {};

TEST_P(SBVocalyneSoundValueValidatorFilterTest, KeyboardLetsThroughDigitsOnePointAndOneLeadingMinus) {
  const ReplacementCase& c = GetParam();
  EXPECT_EQ(
      SBVocalyneSoundValueValidator::acceptsReplacement(c.text, c.position, c.length, c.replacement, c.allowsNegative),
      c.accepted)
      << c.text.toStdString() << " + " << c.replacement.toStdString();
}

// The cases turn on the text the edit would leave. A point typed after "1.2" is refused, yet a
// point put over the existing one is accepted because only one remains. A minus passes only at the
// front, with negatives allowed and no minus there already. Clearing "-5" is accepted even where
// negatives are not allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, SBVocalyneSoundValueValidatorFilterTest,
    testing::Values(ReplacementCase{"12", 2, 0, "3", false, true}, ReplacementCase{"12", 2, 0, "a", true, false},
                    ReplacementCase{"12", 1, 0, " ", true, false}, ReplacementCase{"1.2", 3, 0, ".", false, false},
                    ReplacementCase{"1.2", 1, 1, ".", false, true}, ReplacementCase{"12", 0, 0, "-", true, true},
                    ReplacementCase{"12", 0, 0, "-", false, false}, ReplacementCase{"12", 1, 0, "-", true, false},
                    ReplacementCase{"-5", 0, 0, "-", true, false}, ReplacementCase{"", 0, 0, "-5", true, true},
                    ReplacementCase{"-5", 0, 2, "", false, true}));

TEST(SBVocalyneSoundValueValidatorTest, DynamicsRowsAreThresholdRatioAttackReleaseThenGain) {
  const SBSoundValue expected[] = {SBSoundValue::Threshold, SBSoundValue::Ratio,         SBSoundValue::Attack,
                                   SBSoundValue::Release,   SBSoundValue::ProcessorGain, SBSoundValue::ProcessorGain};
  // Rows 4 and 5 both map to the processor gain, so a row cannot be recovered from its value.
  for (int row = 0; row < 6; ++row) EXPECT_EQ(SBVocalyneSoundValueValidator::processorValueForRow(row), expected[row]);
}

}  // namespace
