#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppEnvironment;

// The association of project files (".skm") with the program, kept the
// freedesktop way in three files of the user's own folders:
//
//   the MIME package   $XDG_DATA_HOME/mime/packages/MireloSkinMaker.xml
//                      gives "*.skm" the type application/x-mirelo-skin-project;
//   the desktop entry  $XDG_DATA_HOME/applications/MireloSkinMaker.desktop
//                      Exec = the program's full path (no field code: the
//                      program reads no command line), Icon = the program's
//                      icon beside it, MimeType = that type;
//   the default        $XDG_CONFIG_HOME/mimeapps.list, [Default Applications]
//                      application/x-mirelo-skin-project=MireloSkinMaker.desktop.
//
// Together they make what a file association is anywhere: the extension's
// type name, the type's icon and its open command. The package
// is the extension's key (its value: the type its "*.skm" glob names), the
// desktop entry's Icon is the icon value, and the default-application line is
// the open command's key, whose value is the desktop entry's Exec line.

/// The type the program gives project files.
inline constexpr std::string_view kSkmMimeType = "application/x-mirelo-skin-project";
/// The desktop entry's file name (its desktop file id).
inline constexpr std::string_view kDesktopEntryName = "MireloSkinMaker.desktop";
/// The MIME package's file name.
inline constexpr std::string_view kMimePackageName = "MireloSkinMaker.xml";

/// The three files of the association.
struct AssociationFiles {
  std::filesystem::path mimePackage;
  std::filesystem::path desktopEntry;
  std::filesystem::path mimeAppsList;
};
/// Where the three files are for one environment's XDG folders.
AssociationFiles AssociationFilesOf(const AppEnvironment& environment);

/// The MIME package as the program writes it; the same text is installed.
std::string MimePackageText();
/// The desktop entry as the program writes it for its own path and icon; the
/// install writes the same text for the installed program.
std::string DesktopEntryText(const AppEnvironment& environment);
/// The Exec value (the text after "Exec=") that runs `program` with no
/// argument: quoted when the path holds a reserved character, with '"', '`',
/// '$' and '\' escaped inside the quotes, '%' doubled, and then the string
/// escapes of the file format applied (so a backslash in the path is four).
/// A path with "=" cannot be written validly; it is written quoted anyway.
std::string DesktopExecValue(const std::filesystem::path& program);
/// The arguments an Exec value stands for: string escapes and quoting
/// undone, "%%" made "%" and field codes dropped. Empty when the quoting is
/// broken (an unclosed quote, text glued to a closing quote).
std::optional<std::vector<std::string>> ExecArguments(std::string_view execValue);

/// True when the association differs from what this program would write,
/// checked in a fixed order (type, program path, icon, command): a file that cannot be opened for
/// reading and writing makes it wrong (a missing default-application line
/// too, even when the other two files are right), while a file that opens
/// but holds no readable value for the check does not count. The icon and
/// the command are right when they contain the program's full path.
bool CheckFileAssociation(const AppEnvironment& environment);

/// Starts a program with a fixed argument vector (no shell).
using CommandRunner = std::function<void(const std::vector<std::string>& argv)>;

/// Writes the package and the desktop entry anew and sets the default
/// application, keeping the other lines and groups of mimeapps.list (one that
/// exists but cannot be read is left alone). Then lets the desktop know:
/// runs update-mime-database on $XDG_DATA_HOME/mime and
/// update-desktop-database on $XDG_DATA_HOME/applications when they are
/// installed, waiting for each and ignoring their failures. A file that
/// cannot be written is skipped, the others are still written; true when all
/// three were written (the wizard shows nothing either way).
bool RegisterFileAssociation(const AppEnvironment& environment);
/// The same, starting the two update programs through `run`.
bool RegisterFileAssociation(const AppEnvironment& environment, const CommandRunner& run);

/// Runs argv[0] (looked up on PATH) with `argv`, its standard input and
/// output on /dev/null, and waits for it. The exit status, 128 + the signal
/// for a program killed by one; empty when it cannot be started (not
/// installed).
std::optional<int> RunProgramAndWait(const std::vector<std::string>& argv);
