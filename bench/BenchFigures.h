// The figures each file of benchmarks adds to the table, in the order the program asks for them.
#pragma once

namespace bench {

// The export at scale: runs outside Google Benchmark (one long run per size).
void ExportScaleFigures();
// Figures derived from the Google benchmarks of the result list and of the interchange writer.
void AkceListFigures();
void EdifactFigures();
// The same ratios in instructions, in the counted run under callgrind (InstructionCount.h).
void ExportCountFigures();
void AkceListCountFigures();

} // namespace bench
