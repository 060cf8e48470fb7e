#include "app/core/colour_suggestions.h"
