#pragma once
// Reads a whole controller into an image: its axis count, its text and every
// block a backup keeps, with as many reads in flight as the link allows.
#include <functional>
#include <string>

#include "backup/controller_image.h"
#include "link/controller_link.h"

namespace tolmek::backup {

// done blocks of total read so far.
using Progress = std::function<void(int done, int total)>;

struct ReadOutcome {
  link::Status status = link::kOk;
  std::string message;  // what failed, when status is not 0
};

// The axis count from the configuration bits.
link::Status ReadAxisCount(link::ControllerLink& link, int* axisCount);

// The manifest (axis count, controller text, time, program version) and
// every block that holds data. Nothing of a failed read is kept.
ReadOutcome ReadController(link::ControllerLink& link, ControllerImage* image, const Progress& progress = {});

}  // namespace tolmek::backup
