#pragma once

#include "engine/core/Worker.h"

namespace eng {

// Android's UI thread: a real thread that runs posted tasks one at a time, in order. It starts
// with the first task posted.
using UiThread = Worker;

}  // namespace eng
