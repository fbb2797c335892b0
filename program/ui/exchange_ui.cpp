/*
 * Puts the operator's dialogs around exchange file reading, export and import. ExportFile and
 * ImportFile wrap the dialogs in callbacks, pass them to the overloads that take the link first,
 * and show the outcome's message. ViewFile needs no controller: it reads the chosen file into a
 * block of its own and opens the viewer on it.
 */
#include "program/ui/exchange_ui.h"

#include <QString>
#include <memory>

#include "program/ui/file_viewer_dialog.h"
#include "text/captions.h"

namespace tolmek::program {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const char* s) { return QString::fromUtf8(s); }

void ShowOutcome(QWidget* parent, widgets::UserDialogs& dialogs, const ExchangeOutcome& outcome) {
  // An outcome without a message ends silently.
  if (!outcome.message.empty()) dialogs.Inform(parent, Q(outcome.caption), Q(outcome.message));
}

AskPath Ask(QWidget* parent, widgets::UserDialogs& dialogs, bool save) {
  // The dialogs object is captured by reference, so the callback must not outlive it; here it is
  // handed straight to the export or import call.
  return [parent, &dialogs, save] {
    QString path = save ? dialogs.AskSaveFile(parent, Q(kExchangeFilter), Q(kExchangeSuffix))
                        : dialogs.AskOpenFile(parent, Q(kExchangeFilter), Q(kExchangeSuffix));
    return path.toStdString();
  };
}

}  // namespace

bool ViewFile(QWidget* parent, widgets::UserDialogs& dialogs, int axisCount, const io::IoNameTable& names) {
  const QString path = dialogs.AskOpenFile(parent, Q(kExchangeFilter), Q(kExchangeSuffix));
  if (path.isEmpty()) return false;
  // The block goes on the heap because its 11012 floats take about 44 KB.
  auto block = std::make_unique<ProgramBlock>();
  ExchangeRead read = ReadExchangeFile(path.toStdString(), *block);
  if (!read.ok) {
    dialogs.Inform(parent, Q(text::kApplicationTitle), Q(read.message));
    return false;
  }
  FileViewerDialog viewer(parent);
  viewer.ShowFile(path, *block, axisCount, names);
  // exec returns only when the viewer closes, so the block stays alive while it is shown.
  viewer.exec();
  return true;
}

ExchangeOutcome ExportFile(QWidget* parent, widgets::UserDialogs& dialogs, link::ControllerLink& link,
                           std::optional<int> selectedId) {
  ExchangeOutcome outcome = ExportFile(link, selectedId, Ask(parent, dialogs, true));
  ShowOutcome(parent, dialogs, outcome);
  return outcome;
}

ExchangeOutcome ImportFile(QWidget* parent, widgets::UserDialogs& dialogs, link::ControllerLink& link,
                           const std::vector<FileRow>& rows,
                           const std::function<void(const ExchangeOutcome&)>& showRow) {
  AskOverwrite overwrite = [parent, &dialogs](std::string_view question) {
    widgets::Answer a = dialogs.AskYesNoCancel(parent, Q(kCaptionOverwrite), Q(std::string(question)));
    if (a == widgets::Answer::Yes) return OverwriteAnswer::Yes;
    if (a == widgets::Answer::No) return OverwriteAnswer::No;
    // Any answer other than Yes or No counts as Cancel.
    return OverwriteAnswer::Cancel;
  };
  ExchangeOutcome outcome = ImportFile(link, rows, Ask(parent, dialogs, false), overwrite);
  // showRow may be empty, and calling an empty std::function throws.
  if (outcome.kind == ExchangeOutcome::kDone && showRow) showRow(outcome);
  ShowOutcome(parent, dialogs, outcome);
  return outcome;
}

}  // namespace tolmek::program
