// artwork <output folder>: writes the wizard's bitmaps and the program icon
// (the contents of app/resources that are drawn, not written by hand).

#include <cstdio>

#include "tools/artwork/artwork_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artwork <output folder>\n");
    return 2;
  }
  return artwork::writeArtwork(argv[1]) ? 0 : 1;
}
