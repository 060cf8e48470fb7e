#include "app/ui/preview_dialogs.h"
