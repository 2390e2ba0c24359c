#include "core/dispatch_table.h"

#include <array>

#include "core/commands.h"

namespace tf {
namespace {

// To add a built command, put its routine (declared in core/commands.h) in place of nullptr.
constexpr std::array<Dispatch, 35> kDispatch = {{
    {1, viewDirectory},
    {2, changeDirectory},
    {3, createSubDirectory},
    {4, deleteSubDirectory},
    {5, nullptr},   // Format Data Disk(s): formatDataDisks
    {6, nullptr},   // Create a .BAT and run it: createBatAndRunIt
    {7, nullptr},   // CHKDSK/F Curent Drive: chkdskCurrentDrive
    {8, nullptr},   // Issue a DOS command: issueDosCommand
    {9, nullptr},   // Set Time and Date: setTimeAndDate
    {11, nullptr},  // Move File(s): moveFiles
    {12, nullptr},  // Copy File(s): copyFiles
    {13, nullptr},  // Find File(s): findFiles
    {14, nullptr},  // Delete File(s): deleteFiles
    {15, nullptr},  // Rename File(s): renameFiles
    {16, nullptr},  // Set File(s) Attributes: setFileAttributes
    {21, selectCompressionMethod},
    {22, nullptr},  // View a compressed File(s): viewCompressedFiles
    {23, nullptr},  // UnCompress File(s): uncompressFiles
    {24, nullptr},  // Compress File(s): compressFiles
    {25, nullptr},  // Create a Executable File(s): createExecutableFiles
    {26, nullptr},  // Convert to another Format: convertToAnotherFormat
    {27, nullptr},  // See Archiver's help Screen: archiverHelpScreen
    {28, nullptr},  // Extract specified file(s): extractSpecifiedFiles
    {31, nullptr},  // Detailed Disk Status: detailedDiskStatus
    {32, nullptr},  // Equipment Status: equipmentStatus
    {33, nullptr},  // Run Communications Program: runCommunicationsProgram
    {34, nullptr},  // Run Word Processing Program: runWordProcessingProgram
    {35, nullptr},  // Run Data Base Program: runDataBaseProgram
    {36, nullptr},  // Run Spread Sheet Program: runSpreadSheetProgram
    {37, nullptr},  // Run Favorite game: runFavoriteGame
    {41, nullptr},  // Compressing Files: helpCompressingFiles
    {42, nullptr},  // Dos Commands: helpDosCommands
    {43, nullptr},  // What is Needed: helpWhatIsNeeded
    {51, shellToDos},
    {52, exitProgram},
}};

}  // namespace

std::span<const Dispatch> dispatchTable() { return kDispatch; }

Command commandFor(int code) {
  for (const Dispatch& entry : kDispatch) {
    if (entry.code == code) return entry.command;
  }
  return nullptr;
}

}  // namespace tf
