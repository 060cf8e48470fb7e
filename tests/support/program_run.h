#pragma once

// Runs one of the programs as a user would: its own process, an environment
// given in full (the user's folders in a test's temporary folder), standard
// input from /dev/null, output and errors caught.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace testing_support {

/// What one run of a program gave.
struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
  std::vector<std::string> errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

/// The variables of a user whose folders all lie under `home`, in the C
/// locale with UTF-8; no display.
inline std::vector<std::string> HomeEnvironment(const std::filesystem::path& home) {
  return {"HOME=" + home.string(),
          "XDG_CONFIG_HOME=" + (home / "config").string(),
          "XDG_DATA_HOME=" + (home / "data").string(),
          "XDG_CONFIG_DIRS=" + (home / "etc").string(),
          "XDG_RUNTIME_DIR=" + (home / "run").string(),
          "LANG=C.UTF-8",
          "PATH=/usr/bin:/bin"};
}

/// Runs `program` with `args` in exactly `environment` (this process's
/// sanitizer options are passed on, so a fault in the child fails the test).
inline ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                             std::vector<std::string> environment) {
  TempFolder streams;
  const std::filesystem::path outFile = streams.path() / "out", errFile = streams.path() / "err";
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) == 0 || std::string(*e).rfind("UBSAN_OPTIONS=", 0) == 0)
      environment.emplace_back(*e);
  const auto raw = [](std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
  };
  std::vector<char*> rawArgv = raw(argv), rawEnv = raw(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ProgramRun run;
  const int error = posix_spawn(&pid, rawArgv[0], &actions, nullptr, rawArgv.data(), rawEnv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = streams.read("out");
  run.err = streams.read("err");
  return run;
}

}  // namespace testing_support
