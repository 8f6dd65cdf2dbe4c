#pragma once

// How the C heap of the app's process grows and shrinks. Call once at the start of main(), before
// anything else runs.
namespace ProcessHeap {

// A reply fills hundreds of small models at once, and they all go again when the list is
// replaced. With the C library's defaults the heap gives back its top as soon as they are freed,
// and the next reply faults the same pages in again: on a virtual machine that cost more than
// filling the models. The heap now keeps a spare megabyte at its top when it grows or shrinks.
void keepSpareForBursts();

} // namespace ProcessHeap
