#pragma once

#include "tests/support/tempfolder.h"

namespace tvr::test {

// Puts the data files of a stand-alone installation into a test's program
// folder: the files the main menu's start makes, made once per test run and
// copied, so that a record one test writes in place never reaches another
// test's folder. Without the teacher master (withMaster false), the main
// menu's start makes it from the folder's own settings.
void installDataFiles(const TempFolder &folder, bool withMaster = true);

} // namespace tvr::test
