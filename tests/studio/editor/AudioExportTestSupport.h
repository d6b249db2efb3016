#pragma once

// The editor over a project with real takes, for the audio-only exports of the
// sound panel and the get-audio-file overlay: takes and a composite made by the test,
// the share folder, the sheets presented and the share event sent.

#include "platform/media/AssetWriter.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/SBAudioFileExport.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAudioShareOverlay.h"
#include "studio/share/SBShareOptionProgressView.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QFileInfo>

namespace audioexporttest {

// The get-audio-file overlay's controls as the share screens will lay them out.
class TestShareProgressPanel : public SBShareOptionProgressView {
 public:
  TestShareProgressPanel() {
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{title_, cancel_}) {
      addSubview(view);
    }
    setHidden(true);
  }
  platform::ui::Label& titleLabel() override { return *title_; }
  platform::ui::Button& cancelButton() override { return *cancel_; }
  void setProgress(double progress) override { progress_ = progress; }
  void startAnimating() override {}
  void stopAnimating() override {}
  double progress() const { return progress_; }

 private:
  std::shared_ptr<platform::ui::Label> title_ = std::make_shared<platform::ui::Label>();
  std::shared_ptr<platform::ui::Button> cancel_ = std::make_shared<platform::ui::Button>();
  double progress_ = 0;
};

class TestAudioShareOverlay : public SBAudioShareOverlay {
 public:
  TestAudioShareOverlay() {
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             getAudio_, cancel_, play_, slider_, timeLabel_, progress_}) {
      addSubview(view);
    }
    setFrame({20, 100, 280, 160});
    getAudio_->setFrame({10, 10, 120, 30});
    cancel_->setFrame({150, 10, 120, 30});
    play_->setFrame({10, 60, 40, 40});
    slider_->setFrame({60, 60, 150, 40});
    timeLabel_->setFrame({220, 60, 50, 40});
    progress_->setFrame({0, 0, 280, 160});
    setHidden(true);
  }
  platform::ui::Button& getAudioButton() override { return *getAudio_; }
  platform::ui::Button& cancelButton() override { return *cancel_; }
  platform::ui::Button& playButton() override { return *play_; }
  platform::ui::Slider& timeSlider() override { return *slider_; }
  platform::ui::Label& currentTimeLabel() override { return *timeLabel_; }
  std::shared_ptr<SBShareOptionProgressView> shareProgressAudioView() override { return progress_; }
  TestShareProgressPanel& progressPanel() const { return *progress_; }

 private:
  std::shared_ptr<platform::ui::Button> getAudio_ = std::make_shared<platform::ui::Button>();
  std::shared_ptr<platform::ui::Button> cancel_ = std::make_shared<platform::ui::Button>();
  std::shared_ptr<platform::ui::Button> play_ = std::make_shared<platform::ui::Button>();
  std::shared_ptr<platform::ui::Slider> slider_ = std::make_shared<platform::ui::Slider>();
  std::shared_ptr<platform::ui::Label> timeLabel_ = std::make_shared<platform::ui::Label>();
  std::shared_ptr<TestShareProgressPanel> progress_ = std::make_shared<TestShareProgressPanel>();
};

class AudioExportTest : public editortest::EditorControllerTest {
 protected:
  static constexpr double takeSeconds = 2;

  // The editor over a project whose first `takes` cells hold 2-s tones of their own
  // pitch (440 Hz, 660 Hz, ...), with a composite as merges leave it.
  void openEditorWithTakes(int takes) {
    SBVocalyneAsset::discardExistingProject();
    project = createProject(4);
    const QUrl composite = project->generateNewVideoURL();
    testsupport::VideoSpec spec;
    spec.size = QSize(64, 64);
    spec.frameColours = QList<QColor>(int(takeSeconds * 30), Qt::darkCyan);
    testsupport::writeVideoFile(composite.toLocalFile(), spec);
    project->setVideoURL(composite);
    const auto clips = project->sortedClips();
    for (int i = 0; i < takes; ++i) {
      const QUrl audio = clips[i]->generateNewAudioURL();
      platform::media::AudioWriterSettings settings;
      settings.fileType = platform::media::AudioFileType::M4A;
      settings.codec = platform::media::AudioCodec::AAC;
      settings.sampleRate = 44100;
      settings.channelCount = 2;
      testsupport::writeSineFile(audio.toLocalFile(), settings, (long long)(takeSeconds * 44100), 440 + 220 * i);
      clips[i]->setAudioURL(audio);
      clips[i]->setDuration(takeSeconds);
    }
    settle();
    showEditor();
  }

  static QString shareFile(int fileType) { return SBAudioFileExport::destinationURL(fileType).toLocalFile(); }

  // What is presented on top of the screens; null when nothing is.
  platform::ui::ViewController* presented() const {
    platform::ui::ViewController* top = navigation->presentedViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
  }
  template <typename Controller>
  Controller* presentedAs() const {
    return dynamic_cast<Controller*>(presented());
  }
  // Closes whatever is presented.
  void dismissPresented() {
    if (presented()) navigation->dismiss(false);
    driver.finishAnimations();
  }
  // Picks a format from the presented "Choose Format" sheet by its title.
  bool chooseFormat(const QString& title) {
    driver.finishAnimations();
    auto* sheet = presentedAs<platform::ui::AlertController>();
    if (!sheet || sheet->title() != QStringLiteral("Choose Format")) return false;
    return driver.tap(title);
  }
  // The rendered file behind the share sheet's one item once it shows, after a render
  // when one runs; the item itself is named after the project.
  QUrl waitForSharedFile(double seconds = 60) {
    driver.waitFor([&] { return presented() != nullptr; }, seconds);
    auto* sheet = presentedAs<platform::ui::ActivityViewController>();
    if (!sheet || sheet->activityItems().size() != 1) return {};
    const QFileInfo item(sheet->activityItems().front().value.toUrl().toLocalFile());
    EXPECT_TRUE(item.fileName().startsWith(QStringLiteral("Vocalyne project"))) << item.fileName().toStdString();
    return QUrl::fromLocalFile(item.isSymLink() ? item.symLinkTarget() : item.filePath());
  }
  std::vector<QVariantMap> sharedProjectEvents() const {
    std::vector<QVariantMap> properties;
    for (const auto& record : events(QStringLiteral("SharedProject"))) properties.push_back(record.properties);
    return properties;
  }
};

}  // namespace audioexporttest
