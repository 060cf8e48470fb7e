#pragma once

#include "app/cli/command_line.h"

class AppEnvironment;

// mirelo-skinmaker make: skins and projects from pictures, through the
// wizard's pages and save, several at once on request.

/// The command's options and help.
extern const CommandTable kMakeCommand;

/// Carries out make as `args` ask; the exit status.
int runMake(const CommandTable& table, const ParsedArguments& args, const AppEnvironment& environment);
