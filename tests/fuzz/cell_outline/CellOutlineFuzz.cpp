// Cell outline files of shaped layouts.
#include "studio/project/SBCellOutlineFile.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

// Reads the input as an outline file and, when that succeeds, writes the outline to a second file
// and reads it back. Results are not compared, so only a crash shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& environment = fuzzsupport::FuzzEnvironment::shared();
  const QString path = environment.writeFile(QStringLiteral("outline.dat"), fuzzsupport::bytes(data, size));
  if (const auto outline = SBCellOutlineFile::read(path)) {
    const QString copy = environment.scratchFolder() + QStringLiteral("/copy.dat");
    if (SBCellOutlineFile::write(*outline, copy)) SBCellOutlineFile::read(copy);
  }
  return 0;
}
