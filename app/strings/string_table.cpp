#include "app/strings/string_table.h"
