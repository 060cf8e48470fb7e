#include "app/core/placement_suggestion.h"
