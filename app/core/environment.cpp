#include "app/core/environment.h"
