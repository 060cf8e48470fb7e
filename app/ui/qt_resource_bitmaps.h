#pragma once

#include <map>

#include "app/core/base/resource_bitmaps.h"

/// The built-in bitmaps from the program's embedded resources
/// (":/bitmaps/<id>_<purpose>.bmp").
class QtResourceBitmaps : public ResourceBitmaps {
 public:
  std::shared_ptr<const CImage> bitmap(int id) override;

 private:
  std::map<int, std::shared_ptr<const CImage>> cache_;
};
