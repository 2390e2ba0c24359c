#include "pkzip_update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "doslib/atomic_file.h"
#include "exit_codes.h"
#include "listing.h"
#include "unzip_actions.h"
#include "utilities/common/dos_time.h"
#include "utilities/common/safe_path.h"
#include "utilities/zip/format/records.h"
#include "utilities/zip/format/writer.h"

namespace zipkit::tool {
namespace {

constexpr const char* kProgram = "PKZIP";

uint32_t dosStamp(std::time_t when) { return util::toDosTime(when).word(); }

// Writes `plan` to a temporary file, checks it and puts it in place of the archive.
int writeAndReplace(const UpdateRequest& request, const std::vector<PlannedEntry>& plan,
                    const std::map<const PlannedEntry*, std::string>& verbs) {
  dos::AtomicFile file(request.archive_host_path);
  std::string error;
  if (!file.open(error)) {
    say(std::string(kProgram) + ": Cannot create the archive: " + error);
    return kExitFileError;
  }
  WriteOptions options;
  options.level = request.level;
  auto progress = [&](const WrittenEntry& written) {
    std::string how =
        written.method == kMethodStored
            ? "Storing"
            : "Deflating (" + std::to_string(savingPercent(written.size, written.compressed_size)) +
                  "%)";
    auto verb = verbs.find(written.planned);
    say("  " + (verb == verbs.end() ? std::string("Adding") : verb->second) + ": " +
        util::printableName(written.planned->name) + "  " + how + ", done.");
  };
  WriteResult result =
      writeArchive(file.fd(), plan, request.old_archive ? request.old_archive->handle() : nullptr,
                   options, progress);
  if (!result.ok()) {
    bool full = result.failure == WriteFailure::kDiskFull;
    say(std::string(kProgram) + ": " + (full ? "Disk full" : result.error) + " - " +
        util::printableName(request.archive_shown) +
        (request.old_archive ? " left as it was" : " not created"));
    return full                                          ? kExitDiskFull
           : result.failure == WriteFailure::kOldArchive ? kExitDamaged
                                                         : kExitFileError;
  }
  if (!verifyArchive(file.temporaryPath(), error)) {
    say(std::string(kProgram) + ": The new archive failed its check (" + error +
        ") - nothing changed");
    return kExitFileError;
  }
  if (!file.commit(error)) {
    bool full = error == std::strerror(ENOSPC);
    say(std::string(kProgram) + ": " + (full ? "Disk full" : "Cannot write the archive: " + error) +
        " - nothing changed");
    return full ? kExitDiskFull : kExitFileError;
  }
  return kExitOk;
}

// The originals of a move go only now that the archive holding them is in place.
int removeOriginals(const std::vector<PlannedEntry>& plan) {
  int status = kExitOk;
  for (const PlannedEntry& entry : plan) {
    if (entry.kept()) continue;
    // DOS refuses to delete a read-only file, and DEL here does too: the user protected it.
    struct stat st {};
    if (lstat(entry.host_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
      say(std::string(kProgram) + ": Warning! " + util::printableName(entry.name) +
          " is read-only, not deleted");
      status = kExitWarning;
      continue;
    }
    if (unlink(entry.host_path.c_str()) != 0) {
      say(std::string(kProgram) + ": Warning! Cannot delete " +
          util::printableName(entry.host_path) + ": " + std::strerror(errno));
      status = kExitWarning;
    }
  }
  return status;
}

}  // namespace

int updateArchive(const UpdateRequest& request, const std::vector<FoundFile>& files) {
  std::vector<PlannedEntry> plan;
  std::map<std::string, size_t> by_name;  // exact names: host files differing in case stay apart
  std::vector<uint32_t> stamps;
  if (request.old_archive) {
    for (const ArchiveEntry& entry : request.old_archive->entries()) {
      by_name.emplace(entry.name, plan.size());
      plan.push_back({entry.name, "", entry.index, entry.flags});
      stamps.push_back(dosStamp(entry.mtime));
    }
  }
  std::set<size_t> replaced;
  size_t changes = 0;
  for (const FoundFile& file : files) {
    auto existing = by_name.find(file.name);
    bool present = existing != by_name.end();
    if (request.mode == UpdateMode::kFreshen && !present) continue;
    if (present && request.mode != UpdateMode::kAdd &&
        dosStamp(static_cast<std::time_t>(file.mtime)) <= stamps[existing->second]) {
      continue;
    }
    if (present) {
      plan[existing->second] = {file.name, file.host_path, 0};
      replaced.insert(existing->second);
    } else {
      by_name.emplace(file.name, plan.size());
      plan.push_back({file.name, file.host_path, 0});
    }
    ++changes;
  }
  if (changes == 0) {
    say(std::string(kProgram) + ": Nothing to do - " + util::printableName(request.archive_shown) +
        " is up to date");
    return kExitOk;
  }
  std::map<const PlannedEntry*, std::string> verbs;
  for (size_t position : replaced) {
    verbs[&plan[position]] = request.mode == UpdateMode::kFreshen ? "Freshening" : "Updating";
  }
  say((request.old_archive ? "Updating ZIP: " : "Creating ZIP: ") +
      util::printableName(request.archive_shown));
  int status = writeAndReplace(request, plan, verbs);
  if (status == kExitOk && request.move) status = removeOriginals(plan);
  return status;
}

int deleteEntries(const UpdateRequest& request, const std::vector<size_t>& positions) {
  std::set<size_t> doomed(positions.begin(), positions.end());
  std::vector<PlannedEntry> plan;
  say("Updating ZIP: " + util::printableName(request.archive_shown));
  const std::vector<ArchiveEntry>& entries = request.old_archive->entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (doomed.count(i)) {
      say("  Deleting: " + util::printableName(entries[i].name));
    } else {
      plan.push_back({entries[i].name, "", entries[i].index, entries[i].flags});
    }
  }
  return writeAndReplace(request, plan, {});
}

}  // namespace zipkit::tool
