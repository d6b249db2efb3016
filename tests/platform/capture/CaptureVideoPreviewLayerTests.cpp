/*
 * Films a synthetic camera through a capture session and reads the rendered preview layer back as
 * pixels. The fixture supplies the session, and startCamera leaves it running with capture time
 * already moved on, so a test adds a layer, gives it a frame and renders it. One test follows the
 * picture as capture time passes and after the session stops; the other covers gravity and
 * mirroring.
 */
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/ui/render/Renderer.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/SyntheticCapture.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace platform::capture;
using platform::ui::VideoGravity;

namespace {

class CaptureVideoPreviewLayerTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    session().setActive(true, nullptr);
    // Chosen before any device is looked up, because startCamera asks discovery for its camera.
    CaptureDeviceDiscovery::setSource(CaptureDeviceDiscovery::Source::Synthetic);
    capture = CaptureSession::create();
  }
  void TearDown() override { capture->stopRunning(); }

  void startCamera(CameraPosition position) {
    camera = CaptureDeviceInput::create(CaptureDeviceDiscovery::deviceWithMediaType(CaptureMediaType::Video, position),
                                        nullptr);
    capture->addInput(camera);
    capture->startRunning();
    // At the 30 frames a second the first test measures, 0.2 s is about six frames, so there is a
    // picture to render on return.
    ASSERT_TRUE(testsupport::advanceCapture(*device, *capture, 0.2));
  }
  // Needs startCamera first: until then there is no camera to ask.
  QSize pictureSize() const { return camera->device()->activeFormat().dimensions; }

  // The layer as the screen shows it, over transparent pixels.
  static QImage render(const CaptureVideoPreviewLayer& layer) {
    QImage image(layer.bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; cleared ones keep alpha 0 wherever the layer draws
    // nothing, which the tests count on.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    platform::ui::Renderer::renderLayer(layer, painter);
    return image;
  }

  std::shared_ptr<CaptureSession> capture;
  std::shared_ptr<CaptureDeviceInput> camera;
};

TEST_F(CaptureVideoPreviewLayerTest, ShowsTheFrameTheCameraFilmsAsTheClockMoves) {
  // Made before the session has an input, so the layer has to pick up a camera added later.
  CaptureVideoPreviewLayer layer(capture);
  layer.setVideoGravity(VideoGravity::Resize);
  startCamera(CameraPosition::Back);
  layer.setFrame(QRectF(QPointF(), QSizeF(pictureSize()) / 2));

  const long long first = testsupport::syntheticFrameNumber(render(layer));
  ASSERT_GE(first, 0);
  ASSERT_TRUE(testsupport::advanceCapture(*device, *capture, 1.0));
  const long long second = testsupport::syntheticFrameNumber(render(layer));
  // One second is 30 frames, give or take one at the edges of the interval.
  EXPECT_NEAR(second - first, 30, 1);

  capture->stopRunning();
  EXPECT_TRUE(layer.videoRect().isEmpty());
  EXPECT_EQ(testsupport::countWhere(render(layer), [](const QColor& pixel) { return pixel.alpha() > 0; }), 0);
}

TEST_F(CaptureVideoPreviewLayerTest, GravityFitsThePictureAndAFrontCameraIsMirrored) {
  struct Case {
    VideoGravity gravity;
    CameraPosition position;
    bool automaticMirroring;
    bool shownMirrored;
    bool coversSquare;
  };
  for (const Case& c : {Case{VideoGravity::ResizeAspect, CameraPosition::Back, true, false, false},
                        Case{VideoGravity::ResizeAspectFill, CameraPosition::Back, true, false, true},
                        Case{VideoGravity::Resize, CameraPosition::Front, true, true, true},
                        Case{VideoGravity::Resize, CameraPosition::Front, false, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.gravity) * 10 + static_cast<int>(c.position));
    // Each case replaces the fixture's session, so no input from the case before is left in it.
    capture = CaptureSession::create();
    startCamera(c.position);
    CaptureVideoPreviewLayer layer(capture);
    layer.setVideoGravity(c.gravity);
    layer.connection().setAutomaticallyAdjustsVideoMirroring(c.automaticMirroring);
    layer.setFrame(QRectF(0, 0, 320, 320));
    const QImage shown = render(layer);

    const int opaque = testsupport::countWhere(shown, [](const QColor& pixel) { return pixel.alpha() == 255; });
    // Compared as a yes or no, so ResizeAspect must leave some of the 102400 pixels uncovered just
    // as the others must fill them all.
    EXPECT_EQ(opaque == 320 * 320, c.coversSquare);
    if (c.gravity == VideoGravity::ResizeAspect) {
      const QSizeF picture = pictureSize();
      // The width fills the square and the height follows: a 1920 by 1080 picture would be 180
      // high, from y 70 to 250.
      EXPECT_NEAR(layer.videoRect().height(), 320 * picture.height() / picture.width(), 0.5);
      EXPECT_NEAR(layer.videoRect().center().y(), 160, 0.5);
    }
    if (c.gravity == VideoGravity::Resize) {
      // Flipping back only the case expected to be mirrored makes this a check of direction, as
      // long as a reversed number does not read as valid.
      const QImage readable = c.shownMirrored ? shown.mirrored(true, false) : shown;
      EXPECT_GE(testsupport::syntheticFrameNumber(readable), 0);
    }
    capture->stopRunning();
  }
}

}  // namespace
