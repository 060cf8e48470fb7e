#include "app/core/skin_view.h"
