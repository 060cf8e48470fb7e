#include "app/core/optional_components.h"
