// e, x, t and p: unpacking members into the home folder (or the current one), testing them,
// printing them.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "doslib/wildcard.h"
#include "extractor.h"
#include "lharc.h"
#include "member_name.h"

namespace lzh::tool {
namespace {

ExtractMode modeOf(char command) {
  switch (command) {
    case 'e':
      return ExtractMode::kFlat;
    case 't':
      return ExtractMode::kTest;
    case 'p':
      return ExtractMode::kPrint;
    default:
      return ExtractMode::kWithPaths;
  }
}

// Makes a DOS folder and the missing ones above it, as MD would have to be run for each.
int makeFolders(dos::System& system, const std::string& path) {
  dos::ResolvedPath where;
  int err = system.resolve(path, where);
  if (err == 0 && where.exists) return 0;
  size_t cut = path.size() < 2 ? std::string::npos : path.find_last_of("\\/:", path.size() - 2);
  if (err == dos::kPathNotFound && cut != std::string::npos) {
    if (int above = makeFolders(system, path.substr(0, cut + 1)); above != 0) return above;
  }
  return system.makeDirectory(path);
}

// The host folder to unpack into: the home folder (made when missing, with the folders above
// it) or the current one.
bool targetFolder(Context& ctx, std::string& host) {
  std::string folder = ctx.inv.home.empty() ? "." : ctx.inv.home;
  dos::ResolvedPath where;
  int err = ctx.system.resolve(folder, where);
  if ((err == 0 || err == dos::kPathNotFound) && !where.exists)
    err = makeFolders(ctx.system, folder);
  if (err == 0 && !where.exists) err = ctx.system.resolve(folder, where);
  if (err != 0) {
    std::printf("%s : %s\n", shown(folder).c_str(), std::string(dos::errorText(err)).c_str());
    return false;
  }
  host = where.host_path;
  return true;
}

// A file spec that names a folder, or looks like a path, is most likely a home folder written
// without its closing '\'.
void hintAtFolders(Context& ctx) {
  for (const std::string& spec : ctx.inv.files) {
    dos::ResolvedPath where;
    struct stat st {};
    bool folder = ctx.system.resolve(spec, where) == 0 && where.exists &&
                  stat(where.host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    bool path_like = !dos::hasWildcards(spec) && spec.find_first_of(":\\/") != std::string::npos;
    if (folder || path_like)
      std::printf("To extract into the folder %s, write it as %s\\\n", shown(spec).c_str(),
                  shown(spec).c_str());
  }
}

int unpackOne(Context& ctx, const std::string& name, const std::string& target) {
  LoadedArchive arc;
  if (!loadArchive(ctx, name, arc)) return kExitFatal;
  if (!arc.exists) {
    std::printf("Archive not found : %s\n", shown(arc.dos_name).c_str());
    return kExitFatal;
  }
  if (!arc.scan.found) {
    std::printf("%s : not an LZH archive\n", shown(arc.dos_name).c_str());
    return kExitFatal;
  }
  std::vector<lzh::Header> chosen;
  for (const lzh::Header& m : arc.scan.members)
    if (selected(ctx.inv.files, m)) chosen.push_back(m);
  ExtractOptions options;
  options.mode = modeOf(ctx.inv.command);
  options.overwrite = ctx.inv.overwrite;
  options.quiet = ctx.inv.quiet;
  options.confirm_overwrite = askOverwrite;
  bool printing = options.mode == ExtractMode::kPrint;
  std::FILE* messages = printing ? stderr : stdout;
  if (!printing && !ctx.inv.quiet) std::printf("Archive : %s\n", shown(arc.dos_name).c_str());
  ExtractTotals totals = extractMembers(arc.fd, chosen, target, options, messages, stdout);
  int status = totals.failed ? kExitSomeFailed : kExitOk;
  if (!arc.scan.error.empty()) {
    std::fprintf(messages, "Archive damaged : %s\n", arc.scan.damage().c_str());
    if (!arc.scan.ends_in_header) status = kExitSomeFailed;
  }
  if (chosen.empty()) {
    std::fprintf(messages, "No files matched in %s\n", shown(arc.dos_name).c_str());
    hintAtFolders(ctx);
    return kExitSomeFailed;
  }
  if (options.mode == ExtractMode::kTest) {
    if (totals.failed)
      std::fprintf(messages, "%d file(s) tested, %d with errors\n", totals.done + totals.failed,
                   totals.failed);
    else
      std::fprintf(messages, "%d file(s) tested, no errors\n", totals.done);
  } else if (!printing && !ctx.inv.quiet) {
    std::printf("%d file(s) extracted", totals.done);
    if (totals.skipped) std::printf(", %d skipped", totals.skipped);
    if (totals.failed) std::printf(", %d failed", totals.failed);
    std::printf("\n");
  }
  return status;
}

}  // namespace

int extractArchive(Context& ctx) {
  std::vector<std::string> names = archiveNames(ctx, true);
  if (names.empty()) return kExitFatal;
  std::string target;
  ExtractMode mode = modeOf(ctx.inv.command);
  bool writes = mode == ExtractMode::kFlat || mode == ExtractMode::kWithPaths;
  if (writes && !targetFolder(ctx, target)) return kExitFatal;
  int status = kExitOk;
  for (const std::string& name : names) status = std::max(status, unpackOne(ctx, name, target));
  return status;
}

}  // namespace lzh::tool
