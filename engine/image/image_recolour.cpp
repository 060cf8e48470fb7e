#include "engine/image/image_control.h"
