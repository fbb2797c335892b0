#pragma once
// The exchange file operations with the operator's dialogs: the viewer
// behind the main window's "打開文件", and export and import for the file
// manager. Every message and file choice goes through UserDialogs.
#include <functional>
#include <optional>
#include <vector>

#include "io/io_name_table.h"
#include "link/controller_link.h"
#include "program/exchange_file.h"
#include "widgets/user_dialogs.h"

class QWidget;

namespace tolmek::program {

// Asks for a ".dat" file, checks it and shows it in the modal viewer.
// False when nothing was shown (cancelled, or refused with a message).
bool ViewFile(QWidget* parent, widgets::UserDialogs& dialogs, int axisCount, const io::IoNameTable& names);

// Export of the selected row's file (nullopt: no row selected).
ExchangeOutcome ExportFile(QWidget* parent, widgets::UserDialogs& dialogs, link::ControllerLink& link,
                           std::optional<int> selectedId);

// Import into the controller. rows is the file manager's list; showRow is
// called when the import is done, before "文件導入成功!" is shown, so the
// file manager can insert or update the row and select it.
ExchangeOutcome ImportFile(QWidget* parent, widgets::UserDialogs& dialogs, link::ControllerLink& link,
                           const std::vector<FileRow>& rows,
                           const std::function<void(const ExchangeOutcome&)>& showRow);

}  // namespace tolmek::program
