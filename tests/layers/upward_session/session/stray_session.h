#pragma once
// A session that knows a screen: the folder check must refuse it.
#include "run/run_duty.h"
