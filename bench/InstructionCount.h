// Instruction counts of parts of a run under valgrind's callgrind tool, which stay the same on
// one machine however busy it is. The program runs itself under callgrind with collection off
// at the start; a measured part switches collection on and off around what it counts and ends
// with a dump, whose total the program reads back from the dump's file.
#pragma once

#include <string>

namespace bench::count {

// Whether the program was built with callgrind's client requests (valgrind's headers).
bool Available();
// Whether this process is the counting run (plg_bench --count FOLDER under callgrind).
bool Active();
// Makes this process the counting run; callgrind writes its dumps into `folder` as
// cg.<process id>.<dump number>.
void Start(const std::string& folder);
// Switches the collection of instructions on or off; it starts off.
void Toggle();
// Ends a measured part: the instructions collected since the last dump.
long long Dump(const std::string& label);

} // namespace bench::count
