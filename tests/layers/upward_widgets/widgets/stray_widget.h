#pragma once
// A shared widget that reaches into a screen's folder: the folder check
// must refuse it.
#include "io/io_name_table.h"
