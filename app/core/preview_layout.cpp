#include "app/core/preview_layout.h"
