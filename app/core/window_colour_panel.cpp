#include "app/core/window_colour_panel.h"
