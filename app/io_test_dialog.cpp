/*
 * Gives the IO test page a 200 ms timer, which others start and stop through timer().
 */
#include "app/io_test_dialog.h"

namespace tolmek::app {

inline constexpr int kIoTestTimerMs = 200;

IoTestDialog::IoTestDialog(QWidget* parent) : Page(parent) { timer_.setInterval(kIoTestTimerMs); }

}  // namespace tolmek::app
