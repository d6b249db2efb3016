#include "studio/start/SBVocalyneProjectReopen.h"

#include "SonbrixKit/core/foundation/SBTask.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBProgressOverlayView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBCollaborationMetadata.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/Logging.h"
#include "studio/start/SBPostedProjectItem.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "studio/start/SBVocalyneProjectView.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

QString reopenText(const char* key) { return localizedString(QString::fromLatin1(key)); }

const QString startProjectEvent = QStringLiteral("Start Project");
const QString notACollab = QStringLiteral("NotACollab");
constexpr qint64 fastestTempo = 180;
constexpr qint64 mostBeatsPerBar = 4;

void setReopenOverlay(SBVocalyneProjectMenuController& menu, const QString& label, double progress) {
  if (SBProgressOverlayView* overlay = menu.projectView().progressView()) {
    overlay->setProgressText(label);
    overlay->setProgress(progress);
  }
}

void animateReopenOverlay(SBVocalyneProjectMenuController& menu, bool animating) {
  if (SBProgressOverlayView* overlay = menu.projectView().progressView()) {
    if (animating) {
      overlay->startAnimating();
    } else {
      overlay->stopAnimating();
    }
  }
}

bool joinsCollaboration(const std::shared_ptr<SBContent>& content) {
  return content && (content->collaborative || !content->collaborators.isEmpty());
}

// Clips with audio that name nobody were recorded by the post's owner.
QVariantList stampedClips(const QVariantList& clips, const QString& owner) {
  QVariantList stamped;
  for (const QVariant& value : clips) {
    QVariantMap clip = value.toMap();
    const bool hasAudio = clip.value(SBCollaborationMetadata::Key::fileSize).toDouble() >= 1;
    if (value.typeId() == QMetaType::QVariantMap && hasAudio &&
        !clip.contains(SBCollaborationMetadata::Key::sonbrixID)) {
      clip.insert(SBCollaborationMetadata::Key::sonbrixID, owner);
      stamped << clip;
    } else {
      stamped << value;
    }
  }
  return stamped;
}

}  // namespace

std::shared_ptr<SBVocalyneProjectReopen> SBVocalyneProjectReopen::create(SessionSource session) {
  return std::shared_ptr<SBVocalyneProjectReopen>(new SBVocalyneProjectReopen(std::move(session)));
}

SBVocalyneProjectReopen::SBVocalyneProjectReopen(SessionSource session) : session_(std::move(session)) {}

SBVocalyneProjectReopen::~SBVocalyneProjectReopen() {
  if (task_) task_->cancel();
}

void SBVocalyneProjectReopen::installInto(SBHostServices::Hooks& hooks) {
  const auto reopen = shared_from_this();
  hooks.collaborateRequest = [reopen](ViewController& screen, const QString& postID) {
    if (auto* menu = dynamic_cast<SBVocalyneProjectMenuController*>(&screen))
      reopen->handleURLCollabRequestWithItemID(*menu, postID);
  };
  hooks.importRequest = [reopen](ViewController& screen, const QString& postID) {
    if (auto* menu = dynamic_cast<SBVocalyneProjectMenuController*>(&screen))
      reopen->handleImportMediaRequestWithItemID(*menu, postID);
  };
}

std::shared_ptr<SBVocalyneProjectMenuController> SBVocalyneProjectReopen::menu() const { return menu_.lock(); }

void SBVocalyneProjectReopen::handleURLCollabRequestWithItemID(SBVocalyneProjectMenuController& menu,
                                                               const QString& postID) {
  if (postID.isEmpty()) return;
  fetch(menu, postID, true);
}

void SBVocalyneProjectReopen::handleImportMediaRequestWithItemID(SBVocalyneProjectMenuController& menu,
                                                                 const QString& postID) {
  if (postID.isEmpty()) return;
  fetch(menu, postID, false);
}

void SBVocalyneProjectReopen::fetch(SBVocalyneProjectMenuController& menu, const QString& postID, bool collaborate) {
  menu_ = std::static_pointer_cast<SBVocalyneProjectMenuController>(menu.shared_from_this());
  videoContent_.reset();
  if (task_) task_->cancel();
  task_.reset();
  menu.disableCreateButtons();
  setReopenOverlay(menu, reopenText("Loading..."), 0);
  menu.projectView().showProgressView(true, [weak = weak_from_this(), postID, collaborate] {
    const auto self = weak.lock();
    const auto menu = self ? self->menu() : nullptr;
    if (!menu) return;
    animateReopenOverlay(*menu, true);
    const auto session = self->session_ ? self->session_() : nullptr;
    const auto completion = [weak, collaborate](const QVariant& value,
                                                const std::optional<platform::foundation::Error>& error) {
      const auto self = weak.lock();
      if (!self) return;
      self->task_.reset();
      self->fetched(error ? nullptr : value.value<std::shared_ptr<SBContent>>(), collaborate);
    };
    if (!session) return completion({}, platform::foundation::Error{});
    self->task_ = collaborate ? session->collaborativeContentForMediaPostId(postID, completion)
                              : session->contentForMediaPostId(postID, completion);
  });
}

void SBVocalyneProjectReopen::fetched(const std::shared_ptr<SBContent>& content, bool collaborate) {
  const auto menu = this->menu();
  if (!menu) return;
  animateReopenOverlay(*menu, false);
  const auto video = std::dynamic_pointer_cast<SBVideoContent>(content);
  if (!video) {
    menu->enableCreateButtons();
    menu->showAlertControllerOKWithTitle(reopenText("Error"),
                                         reopenText("There was an error importing this video, please try again later"));
    menu->projectView().showProgressView(false, {});
    return;
  }
  videoContent_ = video;
  QVariantMap item = video->appData;
  item.insert(SBCollaborationMetadata::Key::videoURL, video->videoUrl);
  item.insert(SBPostedProjectItem::imageURLKey, video->thumbnailUrl);
  if (collaborate) {
    item.insert(SBCollaborationMetadata::Key::clips,
                stampedClips(item.value(SBCollaborationMetadata::Key::clips).toList(), video->ownerProfileId));
  }
  menu->projectView().showProgressView(false, [weak = weak_from_this(), item] {
    const auto self = weak.lock();
    const auto menu = self ? self->menu() : nullptr;
    if (menu) self->validateEditDictionaryForItem(*menu, item);
  });
}

void SBVocalyneProjectReopen::validateEditDictionaryForItem(SBVocalyneProjectMenuController& menu,
                                                            const QVariantMap& item) {
  menu_ = std::static_pointer_cast<SBVocalyneProjectMenuController>(menu.shared_from_this());
  const std::optional<QUrl> audioURL = SBPostedProjectItem::audioDataURL(item);
  const auto refusal = audioURL ? SBPostedProjectItem::check(item, *audioURL) : std::nullopt;
  if (!audioURL || refusal) {
    if (refusal) qCWarning(lcStart, "A posted project is not reopened: %s", qPrintable(refusal->description()));
    return fail(reopenText("Import"));
  }
  const QVariantMap checked = SBPostedProjectItem::withoutDownloadUrls(item);
  if (!SBVocalyneAsset::workingVocalyneAsset()) return handleEditProjectWithDictionary(checked, *audioURL);
  auto alert = AlertController::make(
      reopenText("New Project"),
      reopenText("This will remove your current project and start a new one, do you want to continue?"),
      AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(reopenText("Cancel"), AlertAction::Style::Cancel, [weak = weak_from_this()](auto&) {
        const auto self = weak.lock();
        const auto menu = self ? self->menu() : nullptr;
        if (!menu) return;
        self->videoContent_.reset();
        menu->enableCreateButtons();
      }));
  alert->addAction(AlertAction::make(reopenText("YES"), AlertAction::Style::Destructive,
                                     [weak = weak_from_this(), checked, url = *audioURL](auto&) {
                                       if (const auto self = weak.lock())
                                         self->handleEditProjectWithDictionary(checked, url);
                                     }));
  menu.present(alert, true);
}

std::optional<QVariantMap> SBVocalyneProjectReopen::collaborationMetadata(const QVariantMap& item) const {
  if (!joinsCollaboration(videoContent_)) return std::nullopt;
  QVariantMap metadata{{QStringLiteral("collaborative"), true}};
  if (!videoContent_->collaborators.isEmpty())
    metadata.insert(QStringLiteral("collaborators"), videoContent_->collaborators);
  if (!videoContent_->originalPostId.isEmpty())
    metadata.insert(QStringLiteral("originalPostId"), videoContent_->originalPostId);
  const QString initial = item.value(SBPostedProjectItem::initialPostIdKey).toString();
  metadata.insert(QStringLiteral("initialPostId"), initial.isEmpty() ? videoContent_->originalPostId : initial);
  return metadata;
}

void SBVocalyneProjectReopen::handleEditProjectWithDictionary(const QVariantMap& item, const QUrl& audioURL) {
  const auto menu = this->menu();
  if (!menu) return;
  replaced_ = SBVocalyneAsset::workingVocalyneAsset();
  Application::shared().beginIgnoringInteractionEvents();
  setReopenOverlay(*menu, reopenText("Importing..."), 0);
  const std::optional<QVariantMap> collaboration = collaborationMetadata(item);
  menu->projectView().showProgressView(true, [weak = weak_from_this(), item, audioURL, collaboration] {
    // The rebuild reports once with 1; touches come back then, whatever became of the screen.
    SBVocalyneAsset::vocalyneAssetFromMetadata(
        item, collaboration, audioURL,
        [weak, item, collaboration](const std::shared_ptr<SBVocalyneAsset>& project, double progress) {
          const auto self = weak.lock();
          const auto menu = self ? self->menu() : nullptr;
          if (progress < 1) {
            if (menu && menu->projectView().progressView()) menu->projectView().progressView()->setProgress(progress);
            return;
          }
          Application::shared().endIgnoringInteractionEvents();
          if (self) self->rebuildEnded(project, item, collaboration);
        });
  });
}

void SBVocalyneProjectReopen::rebuildEnded(const std::shared_ptr<SBVocalyneAsset>& project, const QVariantMap& item,
                                           const std::optional<QVariantMap>& collaboration) {
  const auto menu = this->menu();
  if (!project) return fail(reopenText("Import"));
  takeOver(project, item, collaboration);
  if (!menu) return;

  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  const qint64 bpm = project->metronomeBPM();
  const qint64 beats = project->metronomeSignature();
  if (bpm < 1 || bpm > fastestTempo || beats < 1 || beats > mostBeatsPerBar) {
    menu->projectView().showProgressView(false, [weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->openEditor();
    });
    return;
  }
  settings.setMetronomeBPM(bpm);
  settings.setMetronomeSignature(beats);
  // The loop is written from what the mixer holds now; the mixer need not outlive the call.
  SBMetronomeMixer mixer;
  mixer.setBpm(unsigned(bpm));
  mixer.setTimeSignature(int(beats));
  mixer.generateMetronomeLoopWithCompletionHandler([weak = weak_from_this()](const QUrl& loop) {
    SBVocalyneSettings::sharedSettings().setMetronomeAudioURL(loop);
    const auto self = weak.lock();
    const auto menu = self ? self->menu() : nullptr;
    if (!menu) return;
    menu->projectView().showProgressView(false, [weak] {
      if (const auto self = weak.lock()) self->openEditor();
    });
  });
}

// The rebuilt project becomes the working one; the one it replaces goes only now.
void SBVocalyneProjectReopen::takeOver(const std::shared_ptr<SBVocalyneAsset>& project, const QVariantMap& item,
                                       const std::optional<QVariantMap>& collaboration) {
  if (const auto replaced = replaced_.lock(); replaced && replaced != project) {
    replaced->discard();
    SBVocalyneProjectMenuController::resetMusicAttributes();
    if (const auto reset = SBHostServices::hooks().resetWatermarkForNewProject) reset();
  }
  replaced_.reset();

  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  const double length = SBPostedProjectItem::recordingLength(item);
  settings.setRecordingInterval(length);
  settings.setCustomTimeInterval(length);
  // A ratio the studio does not know, as posted, leaves the studio's as it is.
  const QString ratioKey = SBCollaborationMetadata::Key::ratio;
  bool isNumber = false;
  const double posted = item.value(ratioKey).toDouble(&isNumber);
  const bool unknownRatio = item.contains(ratioKey) && !(isNumber && posted >= 0 && posted <= 2);
  if (!unknownRatio && project->ratio() >= 0 && project->ratio() <= 2) settings.setRatioType(project->ratio());

  const bool collaborative = joinsCollaboration(videoContent_);
  const QString original = collaborative && collaboration ? collaboration->value("originalPostId").toString() : "";
  const QString initial = collaborative && collaboration ? collaboration->value("initialPostId").toString() : "";
  const bool flag = collaborative && videoContent_->collaborative;
  videoContent_.reset();

  settings.setStartProjectCount(settings.startProjectCount() + 1);
  SBAppAnalytics::sharedInstance().track(
      startProjectEvent, {{QStringLiteral("StartedCount"), settings.startProjectCount()},
                          {QStringLiteral("GridPattern"), project->frameID()},
                          {QStringLiteral("Spots"), project->gridRects().size()},
                          {QStringLiteral("Duration"), qint64(std::floor(settings.recordingInterval()))},
                          {QStringLiteral("Collaborative"), flag},
                          {QStringLiteral("isImport"), true},
                          {QStringLiteral("OriginalCollabID"), original.isEmpty() ? notACollab : original},
                          {QStringLiteral("InitialCollabID"), initial.isEmpty() ? notACollab : initial}});
}

void SBVocalyneProjectReopen::openEditor() {
  const auto menu = this->menu();
  if (!menu) return;
  menu->enableCreateButtons();
  menu->performSegue(SBVocalyneProjectMenuController::showEditorSegue);
}

void SBVocalyneProjectReopen::fail(const QString& title) {
  replaced_.reset();
  videoContent_.reset();
  const auto menu = this->menu();
  if (!menu) return;
  menu->enableCreateButtons();
  menu->projectView().showProgressView(false, [weak = weak_from_this(), title] {
    const auto self = weak.lock();
    const auto menu = self ? self->menu() : nullptr;
    if (menu)
      menu->showAlertControllerOKWithTitle(
          title, reopenText("There was an error importing this video, please try again later"));
  });
}
