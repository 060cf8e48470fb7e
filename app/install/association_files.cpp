// Writes the desktop entry and the MIME package for an installed program,
// with the very text the program's own registration writes, so that the
// installed files and a later registration agree. Run by `cmake --install`.
//
//   mirelo_association_files PROGRAM APPLICATIONS_FOLDER MIME_PACKAGES_FOLDER
//
// PROGRAM is the program's final full path (without any staging DESTDIR);
// the folders are where the files go now.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/core/desktop/environment.h"
#include "app/core/desktop/file_association.h"
#include "app/core/desktop/whole_file.h"

namespace {

bool WriteInto(const std::filesystem::path& folder, std::string_view name, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (WriteFileAtomically(folder / name, text)) return true;
  std::fprintf(stderr, "mirelo_association_files: cannot write %s\n", (folder / name).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM APPLICATIONS_FOLDER MIME_PACKAGES_FOLDER\n", argv[0]);
    return 2;
  }
  const AppEnvironment environment(argv[1], ProcessEnvironment());
  const bool entry = WriteInto(argv[2], kDesktopEntryName, DesktopEntryText(environment));
  const bool package = WriteInto(argv[3], kMimePackageName, MimePackageText());
  return entry && package ? 0 : 1;
}
