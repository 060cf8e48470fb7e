#include "app/core/readability.h"
