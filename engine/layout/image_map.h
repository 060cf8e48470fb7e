#pragma once

#include <map>
#include <string>

class CImage;

/// Image name (exact, case-sensitive) to a non-owning image pointer. The
/// wizard makes one per save; the project and sheet writers only look names up.
using ImageMap = std::map<std::u16string, CImage*>;
