/*
 * Measures how loud a recording sounds and turns that into a suggested gain. measureFile decodes
 * blocks and feeds them to analyzeSamples, which cuts them into 50 ms windows; filterRun passes
 * each run through two filters and sums the squares, and closeWindow files the window's level in a
 * histogram. titleGain reads the gain from that histogram and clears the state. initWithSampleRate
 * must succeed first, since it picks the filters and the window length that size the buffers.
 */
#include "studio/audio/SBReplayGainAnalysis.h"

#include "platform/media/AssetReader.h"
#include "platform/media/MediaError.h"
#include "studio/audio/Logging.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// Coefficients per sample rate: the equal-loudness filter (b0..b10 over a1..a10)
// and the high-pass filter after it (b0..b2 over a1, a2). a[0] is 1 and unused.
struct SBReplayGainFilterCoefficients {
  long rate;
  double b[SBReplayGainAnalysis::order + 1];
  double a[SBReplayGainAnalysis::order + 1];
  double highPassB[3];
  double highPassA[3];
};

namespace {

constexpr double silenceGuard = 1e-10;  // keeps the filters away from denormals
// The loudness taken is the level that the loudest 5 % of windows reach, so quiet passages weigh
// little.
constexpr double percentile = 0.95;
// In decibels; titleGain subtracts the measured level from it, so louder titles get a lower gain.
constexpr double pinkNoiseReference = 64.82;
// One histogram slot covers 0.01 dB.
constexpr double stepsPerDecibel = 100;

// The published rates, completed by 96000, 88200 and 64000 Hz.
constexpr SBReplayGainFilterCoefficients filterTable[] = {
    {96000,
     {0.006471345933032, -0.02567678242161, 0.049805860704367, -0.05823001743528, 0.040611847441914, -0.010912036887501,
      -0.00901635868667, 0.012448886238123, -0.007206683749426, 0.002167156433951, -0.000261819276949},
     {1, -7.22103125152679, 24.7034187975904, -52.6825833623896, 77.4825736677539, -82.0074753444205, 63.1566097101925,
      -34.889569769245, 13.2126852760198, -3.09445623301669, 0.340344741393305},
     {0.99308203517541, -1.98616407035082, 0.99308203517541},
     {1, -1.98611621154089, 0.986211929160751}},
    {88200,
     {0.015415414474287, -0.07691359399407, 0.196677418516518, -0.338855114128061, 0.430094579594561,
      -0.415015413747894, 0.304942508151101, -0.166191795926663, 0.063198189938739, -0.015003978694525,
      0.001748085184539},
     {1, -7.19001570087017, 24.4109412087159, -51.6306373580801, 75.3978476863163, -79.4164552507386, 61.0373661948115,
      -33.7446462547014, 12.8168791146274, -3.01332198541437, 0.223619893831468},
     {0.992472550461293, -1.98494510092258, 0.992472550461293},
     {1, -1.98488843762334, 0.979389350028798}},
    {64000,
     {0.021776466467053, -0.062376961003801, 0.107731165328514, -0.150994515142316, 0.170334807313632,
      -0.157984942890531, 0.121639833268721, -0.074094040816409, 0.031282852041061, -0.00755421235941,
      0.00117925454213},
     {1, -5.74819833657784, 16.246507961894, -29.9691822642542, 40.027597579378, -40.3209196052655, 30.8542077487718,
      -17.5965138737281, 7.10690214103873, -1.82175564515191, 0.223619893831468},
     {0.989641019334721, -1.97928203866944, 0.989641019334721},
     {1, -1.97917472731008, 0.979389350028798}},
    {48000,
     {0.03857599435200, -0.02160367184185, -0.00123395316851, -0.00009291677959, -0.01655260341619, 0.02161526843274,
      -0.02074045215285, 0.00594298065125, 0.00306428023191, 0.00012025322027, 0.00288463683916},
     {1, -3.84664617118067, 7.81501653005538, -11.34170355132042, 13.05504219327545, -12.28759895145294,
      9.48293806319790, -5.87257861775999, 2.75465861874613, -0.86984376593551, 0.13919314567432},
     {0.98621192462708, -1.97242384925416, 0.98621192462708},
     {1, -1.97223372919527, 0.97261396931306}},
    {44100,
     {0.05418656406430, -0.02911007808948, -0.00848709379851, -0.00851165645469, -0.00834990904936, 0.02245293253339,
      -0.02596338512915, 0.01624864962975, -0.00240879051584, 0.00674613682247, -0.00187763777362},
     {1, -3.47845948550071, 6.36317777566148, -8.54751527471874, 9.47693607801280, -8.81498681370155, 6.85401540936998,
      -4.39470996079559, 2.19611684890774, -0.75104302451432, 0.13149317958808},
     {0.98500175787242, -1.97000351574484, 0.98500175787242},
     {1, -1.96977855582618, 0.97022847566350}},
    {32000,
     {0.15457299681924, -0.09331049056315, -0.06247880153653, 0.02163541888798, -0.05588393329856, 0.04781476674921,
      0.00222312597743, 0.03174092540049, -0.01390589421898, 0.00651420667831, -0.00881362733839},
     {1, -2.37898834973084, 2.84868151156327, -2.64577170229825, 2.23697657451713, -1.67148153367602, 1.00595954808547,
      -0.45953458054983, 0.16378164858596, -0.05032077717131, 0.02347897407020},
     {0.97938932735214, -1.95877865470428, 0.97938932735214},
     {1, -1.95835380975398, 0.95920349965459}},
    {24000,
     {0.30296907319327, -0.22613988682123, -0.08587323730772, 0.03282930172664, -0.00915702933434, -0.02364141202522,
      -0.00584456039913, 0.06276101321749, -0.00000828086748, 0.00205861885564, -0.02950134983287},
     {1, -1.61273165137247, 1.07977492259970, -0.25656257754070, -0.16276719120440, -0.22638893773906, 0.39120800788284,
      -0.22138138954925, 0.04500235387352, 0.02005851806501, 0.00302439095741},
     {0.97531843204928, -1.95063686409857, 0.97531843204928},
     {1, -1.95002759149878, 0.95124613669835}},
    {22050,
     {0.33642304856132, -0.25572241425570, -0.11828570177555, 0.11921148675203, -0.07834489609479, -0.00469977914380,
      -0.00589500224440, 0.05724228140351, 0.00832043980773, -0.01635381384540, -0.01760176568150},
     {1, -1.49858979367799, 0.87350271418188, 0.12205022308084, -0.80774944671438, 0.47854794562326, -0.12453458140019,
      -0.04067510197014, 0.08333755284107, -0.04237348025746, 0.02977207319925},
     {0.97316523498161, -1.94633046996323, 0.97316523498161},
     {1, -1.94561023566527, 0.94705070426118}},
    {16000,
     {0.44915256608450, -0.14351757464547, -0.22784394429749, -0.01419140100551, 0.04078262797139, -0.12398163381748,
      0.04097565135648, 0.10478503600251, -0.01863887810927, -0.03193428438915, 0.00541907748707},
     {1, -0.62820619233671, 0.29661783706366, -0.37256372942400, 0.00213767857124, -0.42029820170918, 0.22199650564824,
      0.00613424350682, 0.06747620744683, 0.05784820375801, 0.03222754072173},
     {0.96454515552826, -1.92909031105652, 0.96454515552826},
     {1, -1.92783286977036, 0.93034775234268}},
    {12000,
     {0.56619470757641, -0.75464456939302, 0.16242137742230, 0.16744243493672, -0.18901604199609, 0.30931782841830,
      -0.27562961986224, 0.00647310677246, 0.08647503780351, -0.03788984554840, -0.00588215443421},
     {1, -1.04800335126349, 0.29156311971249, -0.26806001042947, 0.00819999645858, 0.45054734505008, -0.33032403314006,
      0.06739368333110, -0.04784254229033, 0.01639907836189, 0.01807364323573},
     {0.96009142950541, -1.92018285901082, 0.96009142950541},
     {1, -1.91858953033784, 0.92177618768381}},
    {11025,
     {0.58100494960553, -0.53174909058578, -0.14289799034253, 0.17520704835522, 0.02377945217615, 0.15558449135573,
      -0.25344790059353, 0.01628462406333, 0.06920467763959, -0.03721611395801, -0.00749618797172},
     {1, -0.51035327095184, -0.31863563325245, -0.20256413484477, 0.14728154134330, 0.38952639978999, -0.23313271880868,
      -0.05246019024463, -0.02505961724053, 0.02442357316099, 0.01818801111503},
     {0.95856916599601, -1.91713833199203, 0.95856916599601},
     {1, -1.91542108074780, 0.91885558323625}},
    {8000,
     {0.53648789255105, -0.42163034350696, -0.00275953611929, 0.04267842219415, -0.10214864179676, 0.14590772289388,
      -0.02459864859345, -0.11202315195388, -0.04060034127000, 0.04788665548180, -0.02217936801134},
     {1, -0.25049871956020, -0.43193942311114, -0.03424681017675, -0.04678328784242, 0.26408300200955, 0.15113130533216,
      -0.17556493366449, -0.18823009262115, 0.05477720428674, 0.04704409688120},
     {0.94597685600279, -1.89195371200558, 0.94597685600279},
     {1, -1.88903307939452, 0.89487434461664}},
};

// Returns a pointer into the static table, valid for the whole run, or null; nearby rates are not
// approximated.
const SBReplayGainFilterCoefficients* filtersFor(long sampleRate) {
  const auto found = std::find_if(std::begin(filterTable), std::end(filterTable),
                                  [sampleRate](const auto& filters) { return filters.rate == sampleRate; });
  return found == std::end(filterTable) ? nullptr : found;
}

}  // namespace

// False, with result untouched, when the file does not open or its rate has no filters. A read
// error part way is only logged: the result then covers the frames read so far and the call still
// returns true.
bool SBReplayGainAnalysis::measureFile(const QString& path, FileLoudness* result, platform::foundation::Error* error) {
  using platform::media::SampleFormat;
  auto reader = platform::media::AssetReader::openAudio(path, {0, 0, SampleFormat::Float64}, error);
  if (!reader) return false;
  // The table holds whole rates, while the reader gives a floating-point one.
  const long rate = std::lround(reader->format().sampleRate);
  SBReplayGainAnalysis analysis;
  if (!analysis.initWithSampleRate(rate)) {
    if (error) {
      *error = platform::media::mediaError(platform::media::MediaErrorCode::Unsupported,
                                           QStringLiteral("Loudness cannot be measured at %1 Hz.").arg(rate));
    }
    return false;
  }
  constexpr int blockFrames = 4096;
  const int channels = reader->format().channelCount;
  // Only the first two channels count, for the peak as well as the loudness; any others are
  // skipped.
  const int analysed = std::min(channels, 2);
  std::vector<double> interleaved(static_cast<size_t>(blockFrames) * channels);
  std::vector<std::vector<double>> planes(analysed, std::vector<double>(blockFrames));
  double peak = 0;
  int frames = 0;
  while ((frames = reader->read(interleaved.data(), blockFrames)) > 0) {
    for (int c = 0; c < analysed; ++c) {
      double* plane = planes[c].data();
      for (int i = 0; i < frames; ++i) {
        const double sample = interleaved[static_cast<size_t>(i) * channels + c];
        // Taken before scaling, so the peak stays on the decoder's scale, while the samples for
        // the loudness are stretched to the 16-bit range: 0.5 becomes 16383.5.
        peak = std::max(peak, std::fabs(sample));
        plane[i] = sample * 32767.0;
      }
    }
    // For mono, planes[analysed - 1] is the first plane again, so the index stays in range.
    if (!analysis.analyzeSamples(planes[0].data(), planes[analysed - 1].data(), frames, analysed))
      qCWarning(lcLoudness) << "bad bad bad";
  }
  if (frames < 0) qCWarning(lcLoudness) << "Loudness analysis stopped early:" << reader->error().description();
  result->gain = analysis.titleGain();
  result->peak = static_cast<float>(peak);
  return true;
}

bool SBReplayGainAnalysis::supportsSampleRate(long sampleRate) { return filtersFor(sampleRate) != nullptr; }

// A failure leaves filters_ null, which makes analyzeSamples refuse input.
bool SBReplayGainAnalysis::initWithSampleRate(long sampleRate) {
  filters_ = filtersFor(sampleRate);
  if (!filters_) return false;
  // Windows last 50 ms, rounded up: 44100 Hz gives 2205 frames and 11025 Hz gives 552. Set before
  // clearState, which sizes the buffers from it.
  window_ = static_cast<int>(std::ceil(sampleRate * 0.05));
  clearState();
  return true;
}

// Can be called with blocks of any length; an unfinished window stays open for the next call. A
// channel count other than 1 or 2 is refused, but an empty block succeeds before any check.
bool SBReplayGainAnalysis::analyzeSamples(const double* left, const double* right, long count, int channelCount) {
  if (count <= 0) return true;
  if (!filters_ || (channelCount != 1 && channelCount != 2)) return false;
  // Mono runs through both channels, and the halving in closeWindow brings the doubled sum back to
  // one channel's level.
  if (channelCount == 1) right = left;
  for (long done = 0; done < count;) {
    // Ends a run at the window's end. With 2205-frame windows, a block of 4096 becomes runs of
    // 2205 and 1891, and the next block starts with a run of 314.
    const long run = std::min(count - done, static_cast<long>(window_) - windowFill_);
    filterRun(left + done, right + done, run);
    done += run;
    windowFill_ += run;
    if (windowFill_ == window_) closeWindow();
  }
  return true;
}

// count must not exceed window_, the room each buffer has after its first order entries. Those
// entries hold the history the filters look back on, so splitting a block into runs does not
// change the result.
void SBReplayGainAnalysis::filterRun(const double* left, const double* right, long count) {
  const SBReplayGainFilterCoefficients& f = *filters_;
  // One output of both stages for one sample; only the newest outputs feed back
  // at once, so the other sums (and the other channel) can run ahead of them.
  const auto step = [&f](const double* x, double* e, double* y, long n) {
    double feedForward = f.b[0] * x[n];
    double olderFeedback = 0;
    for (int k = 1; k <= order; ++k) feedForward += f.b[k] * x[n - k];
    // Starts at 2 because the a[1] term depends on the output just computed and is subtracted
    // last.
    for (int k = 2; k <= order; ++k) olderFeedback += f.a[k] * e[n - k];
    const double equalised = silenceGuard + feedForward - olderFeedback - f.a[1] * e[n - 1];
    e[n] = equalised;
    // The high-pass stage takes the equalised samples as input and looks back two samples in both
    // its input and its output.
    y[n] = f.highPassB[0] * equalised - f.highPassA[1] * y[n - 1] + f.highPassB[1] * e[n - 1] -
           f.highPassA[2] * y[n - 2] + f.highPassB[2] * e[n - 2];
    return y[n] * y[n];
  };
  std::copy_n(left, count, left_.input.begin() + order);
  std::copy_n(right, count, right_.input.begin() + order);
  double leftSum = 0;
  double rightSum = 0;
  // Starting at order keeps x[n - k] inside the buffer for the largest k.
  for (long n = order; n < order + count; ++n) {
    leftSum += step(left_.input.data(), left_.equalised.data(), left_.output.data(), n);
    rightSum += step(right_.input.data(), right_.equalised.data(), right_.output.data(), n);
  }
  // Runs can be shorter than order: after 3 samples, part of the older history moves down with
  // them, so the history stays complete.
  for (Channel* channel : {&left_, &right_}) {
    // The run's last samples become the history of the next one.
    for (auto* stage : {&channel->input, &channel->equalised, &channel->output})
      std::copy_n(stage->begin() + count, order, stage->begin());
  }
  left_.sum += leftSum;
  right_.sum += rightSum;
}

void SBReplayGainAnalysis::closeWindow() {
  // The mean over the window and both channels; the tiny addend keeps log10 away from 0 in digital
  // silence.
  const double meanSquare = (left_.sum + right_.sum) / window_ * 0.5 + 1e-37;
  // A mean square of 1,000,000 is 60 dB and lands in slot 6000.
  const auto level = static_cast<long>(stepsPerDecibel * 10 * std::log10(meanSquare));
  // Silence gives a large negative level, which counts in slot 0; levels above the range count in
  // the last slot.
  ++histogram_[std::clamp(level, 0L, static_cast<long>(histogramSize - 1))];
  left_.sum = right_.sum = 0;
  windowFill_ = 0;
}

// Frames in an unfinished window are not counted, so a title shorter than one window returns
// noWindowGain. The state is cleared at the end, so a second call without new samples returns
// noWindowGain too.
float SBReplayGainAnalysis::titleGain() {
  unsigned long windows = 0;
  for (unsigned count : histogram_) windows += count;
  float gain = noWindowGain;
  if (windows > 0) {
    // How many of the loudest windows to pass: of 150 windows, ceil(7.5) = 8. The loop walks down
    // from the loudest slot until that many are counted.
    auto louder = static_cast<long long>(std::ceil(windows * (1.0 - percentile)));
    int level = histogramSize - 1;
    for (; level > 0; --level) {
      louder -= histogram_[level];
      if (louder <= 0) break;
    }
    // A level in slot 7000 is 70 dB, which gives 64.82 - 70 = -5.18 dB.
    gain = static_cast<float>(pinkNoiseReference - level / stepsPerDecibel);
  }
  clearState();
  return gain;
}

// Zeroed buffers give the first samples a silent history. window_ must already be set, as it fixes
// the buffer length.
void SBReplayGainAnalysis::clearState() {
  std::fill(histogram_.begin(), histogram_.end(), 0u);
  for (Channel* channel : {&left_, &right_}) {
    for (auto* stage : {&channel->input, &channel->equalised, &channel->output}) stage->assign(order + window_, 0.0);
    channel->sum = 0;
  }
  windowFill_ = 0;
}
