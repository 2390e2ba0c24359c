// The routine of every command of the Main Menu, by selection code. Each takes the context and
// ends by going back to the Main Menu (usually through a key-wait or direct return); only Exit
// ends the program. The folder that holds each routine is named beside it.
#pragma once

#include "core/context.h"

namespace tf {

// Commands I (commands/)
void viewDirectory(Context& ctx);       // 1
void changeDirectory(Context& ctx);     // 2
void createSubDirectory(Context& ctx);  // 3
void deleteSubDirectory(Context& ctx);  // 4
void formatDataDisks(Context& ctx);     // 5
void createBatAndRunIt(Context& ctx);   // 6, the Batch File Maker
void chkdskCurrentDrive(Context& ctx);  // 7
void issueDosCommand(Context& ctx);     // 8
void setTimeAndDate(Context& ctx);      // 9
// Commands II (commands/)
void moveFiles(Context& ctx);          // 11
void copyFiles(Context& ctx);          // 12
void findFiles(Context& ctx);          // 13
void deleteFiles(Context& ctx);        // 14
void renameFiles(Context& ctx);        // 15
void setFileAttributes(Context& ctx);  // 16
// Zip/Arc Files (archive/)
void selectCompressionMethod(Context& ctx);  // 21
void viewCompressedFiles(Context& ctx);      // 22
void uncompressFiles(Context& ctx);          // 23
void compressFiles(Context& ctx);            // 24
void createExecutableFiles(Context& ctx);    // 25
void convertToAnotherFormat(Context& ctx);   // 26
void archiverHelpScreen(Context& ctx);       // 27
void extractSpecifiedFiles(Context& ctx);    // 28
// System Stats (sysinfo/)
void detailedDiskStatus(Context& ctx);        // 31
void equipmentStatus(Context& ctx);           // 32
void runCommunicationsProgram(Context& ctx);  // 33
void runWordProcessingProgram(Context& ctx);  // 34
void runDataBaseProgram(Context& ctx);        // 35
void runSpreadSheetProgram(Context& ctx);     // 36
void runFavoriteGame(Context& ctx);           // 37
// Help Me (help/)
void helpCompressingFiles(Context& ctx);  // 41
void helpDosCommands(Context& ctx);       // 42
void helpWhatIsNeeded(Context& ctx);      // 43, leads into the start-up file builder
// Exit (core/)
void shellToDos(Context& ctx);                // 51
[[noreturn]] void exitProgram(Context& ctx);  // 52

}  // namespace tf
