#include "app/core/skin_setting_page.h"
