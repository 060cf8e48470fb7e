// skindata: generates the program's data folders (theme, templates, stream
// files, sample photo), or renders a contact sheet of them for review.
//
//   skindata <output root>
//   skindata --contact-sheet <data root> <out.png>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/skindata/contact_sheet.h"
#include "tools/skindata/output.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--contact-sheet") == 0) {
    return skindata::WriteContactSheet(argv[2], argv[3]) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: skindata <output root>\n       skindata --contact-sheet <data root> <out.png>\n");
    return 2;
  }
  skindata::Output out;
  out.root = argv[1];
  skindata::WriteTheme(out);
  skindata::WriteTemplates(out);
  skindata::WriteExtras(out);
  return out.failures == 0 ? 0 : 1;
}
