#pragma once
// A screen that reaches up into the application: the folder check must refuse it.
#include "app/main_window.h"
