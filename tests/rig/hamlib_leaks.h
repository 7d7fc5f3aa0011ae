// Hamlib 4.5 keeps two small blocks of its own for good (allocated inside the
// library while a rig is opened, never handed to us): the leak checker of the
// sanitizer builds is told to pass over allocations made inside libhamlib. Include
// this in exactly one file of a test program that opens rigs.
#pragma once

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libhamlib.so\n"; }
