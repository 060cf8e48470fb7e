#include "app/core/dialogs.h"
