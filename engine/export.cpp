// The shared library is assembled from the engine's module libraries; this
// translation unit only gives the target a source of its own.
#include "engine/export.h"
