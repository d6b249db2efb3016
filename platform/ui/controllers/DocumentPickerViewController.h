#pragma once

#include "platform/ui/controllers/PickerListSource.h"
#include "platform/ui/controllers/ViewController.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace platform::ui {

class DocumentPickerViewController;

// Told what the user does in the document picker. Main thread; the picker has
// closed by then.
class DocumentPickerDelegate {
 public:
  virtual ~DocumentPickerDelegate() = default;
  virtual void documentPickerDidPickDocumentsAtURLs(DocumentPickerViewController& picker,
                                                    const std::vector<QUrl>& urls) = 0;
  virtual void documentPickerWasCancelled(DocumentPickerViewController&) {}
};

// Picks files of the given uniform types ("public.audio") from the file system: a
// file chooser in the window: one folder at a time (starting at the home folder),
// its subfolders first, then the files of the types, a row to go up, and Cancel.
// "public.audio" takes the usual audio extensions; "public.item" and "public.data"
// take every file. In import mode the chosen files are handed over as they are; the
// receiver copies what it keeps.
class DocumentPickerViewController : public ViewController {
 public:
  explicit DocumentPickerViewController(QStringList documentTypes);
  ~DocumentPickerViewController() override;

  const QStringList& documentTypes() const { return documentTypes_; }
  void setDelegate(DocumentPickerDelegate* delegate) { delegate_ = delegate; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

  // What choosing files and cancelling in the chooser do: the picker closes, then
  // tells its delegate.
  void pickDocuments(const std::vector<QUrl>& urls);
  void cancel();

  // The folder listed, and the full paths of its rows (the first one its parent).
  QString currentFolder() const { return currentFolder_; }
  void showFolder(const QString& path);
  const QStringList& entries() const { return entries_; }
  // Whether a file's name makes it one of the types.
  bool acceptsFile(const QString& path) const;

  void loadView() override;

 private:
  void chooseEntry(int row);

  QStringList documentTypes_;
  QString currentFolder_;
  QStringList entries_;
  PickerListSource rows_;
  DocumentPickerDelegate* delegate_ = nullptr;
  bool allowsMultipleSelection_ = false;
};

}  // namespace platform::ui
