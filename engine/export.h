#pragma once

// Marks the classes and functions that the shared library Skinpress exports.
// Everything else in the engine stays hidden inside the library.
#define SKINPRESS_API __attribute__((visibility("default")))
