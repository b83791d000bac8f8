#pragma once

#include <cstddef>

// Blocks of pixels and planes, megabytes each and written soon after they are
// made. Fresh memory costs a page fault for every 4 KiB touched, which in a
// virtual machine can cost as much as filling the page; a large block asks the
// kernel for huge pages instead, so one fault maps 2 MiB.
// A block goes back through freeLarge with the size it was made with.
void *allocateLarge(std::size_t bytes);
void freeLarge(void *block, std::size_t bytes);
