// skindata: generates the program's data folders (theme, templates, stream
// files, sample photo), or renders a contact sheet of them for review.
//
//   skindata <output root>
//   skindata --contact-sheet <data root> <out.png> [<zoom left> <zoom top>]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tools/skindata/contact_sheet.h"
#include "tools/skindata/output.h"

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "--contact-sheet") == 0) {
    // Optional: the left and top of the close-up (900 x 450 of the sheet).
    RECT zoom{0, 0, 900, 450};
    if (argc == 6) {
      zoom.left = std::atoi(argv[4]);
      zoom.top = std::atoi(argv[5]);
      zoom.right = zoom.left + 900;
      zoom.bottom = zoom.top + 450;
    }
    return skindata::WriteContactSheet(argv[2], argv[3], zoom) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: skindata <output root>\n       skindata --contact-sheet <data root> <out.png> [<zoom left> "
                 "<zoom top>]\n");
    return 2;
  }
  skindata::Output out;
  out.root = argv[1];
  skindata::WriteTheme(out);
  skindata::WriteTemplates(out);
  skindata::WriteExtras(out);
  return out.failures == 0 ? 0 : 1;
}
