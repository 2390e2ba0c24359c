#include "commands/registry.h"

#include "commands/directory_commands.h"
#include "commands/disk_commands.h"
#include "commands/file_commands.h"
#include "core/batch_file_maker.h"

namespace tf {

CommandTable diskAndFileCommandRows() {
  static constexpr CommandRow kRows[] = {
      {1, viewDirectory},      {2, changeDirectory}, {3, createSubDirectory},
      {4, deleteSubDirectory}, {5, formatDataDisks}, {6, createBatAndRunIt},
      {7, chkdskDrive},        {8, issueDosCommand}, {9, setTimeAndDate},
      {11, moveFiles},         {12, copyFiles},      {13, findFiles},
      {14, deleteFiles},       {15, renameFiles},    {16, setFileAttributes},
  };
  return kRows;
}

}  // namespace tf
