// The DOS personality: drives, current drive and the current directory of every drive.
#include "doslib/system.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "doslib/cp437.h"
#include "doslib/folder_names_cache.h"
#include "doslib/host_entries.h"
#include "doslib/host_fs.h"

namespace dos {
namespace {

int slot(char letter) { return std::toupper(static_cast<unsigned char>(letter)) - 'A'; }

char upper(char letter) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

// The forms a drive's folder may take in a host path: as mapped, and with links resolved (the
// working directory the host reports has them resolved).
std::vector<std::string> rootForms(const HostFs& fs, const std::string& root) {
  std::vector<std::string> forms{root};
  const std::string real = fs.realPath(root);
  if (!real.empty() && root != real) forms.push_back(real);
  return forms;
}

// The drive whose folder holds `path` (longest match), with the matched folder form.
char driveHolding(const HostFs& fs, const DriveMap& drives, std::string_view path,
                  std::string& matched_root) {
  char best = 0;
  for (char letter : drives.letters()) {
    for (const std::string& form : rootForms(fs, drives.root(letter))) {
      if (host::isWithin(form, path) && (best == 0 || form.size() > matched_root.size())) {
        best = letter;
        matched_root = form;
      }
    }
  }
  return best;
}

// The DOS names of the folders of `host_relative` below host folder `root`, '\\'-separated.
std::string dosFormOf(FolderNamesCache& cache, const std::string& root,
                      std::string_view host_relative) {
  std::string out, folder = root;
  for (std::string_view part : host::split(host_relative, "/")) {
    const std::string name(part);
    if (!out.empty()) out += '\\';
    out += host::dosNameIn(cache, folder, name);
    folder = host::join(folder, name);
  }
  return out;
}

}  // namespace

System::System(HostFs& fs) : fs_(&fs), names_(std::make_shared<FolderNamesCache>(fs)) {}

System::System(DriveMap drives, HostFs& fs) : System(fs) {
  drives_ = std::move(drives);
  startFrom(fs_->workingDirectory());
}

void System::mapDrive(char letter, std::string root) {
  drives_.map(letter, std::move(root));
  setDirectory(upper(letter), "");
}

void System::startFrom(const std::string& cwd) {
  if (followDirectory(cwd)) return;
  // DOS starts on C: when there is one, whatever lies below it (A: and B: are floppies).
  const std::vector<char> letters = drives_.letters();
  current_drive_ = letters.empty() || drives_.isMapped('C') ? 'C' : letters.front();
  enterCurrentDirectory();
}

bool System::followDirectory(const std::string& cwd) {
  std::string root;
  const char letter = driveHolding(*fs_, drives_, cwd, root);
  if (letter == 0) return false;
  current_drive_ = letter;
  setDirectory(letter, host::relativeTo(root, cwd));
  return true;
}

void System::setDirectory(char letter, std::string host_relative) {
  const int i = slot(letter);
  current_host_[i] = std::move(host_relative);
  current_dirs_[i].clear();
  dirs_known_[i] = current_host_[i].empty();
}

const std::string& System::dosDirectory(char letter) const {
  const int i = slot(letter);
  if (!dirs_known_[i]) {
    // Found when first asked for: it may take reading every folder on the way.
    current_dirs_[i] = dosFormOf(*names_, drives_.root(letter), current_host_[i]);
    dirs_known_[i] = true;
  }
  return current_dirs_[i];
}

std::string System::currentHostDirectory(char letter) const {
  const std::string& relative = current_host_[slot(letter)];
  const std::string& root = drives_.root(letter);
  return relative.empty() ? root : host::join(root, relative);
}

int System::enterCurrentDirectory() {
  if (fs_->changeWorkingDirectory(currentHostDirectory(current_drive_)) == 0) return kOk;
  // The folder went away under us (another program removed it): DOS would be back in the root.
  setDirectory(current_drive_, "");
  if (fs_->changeWorkingDirectory(drives_.root(current_drive_)) == 0) return kOk;
  return kInvalidDrive;
}

int System::setCurrentDrive(char letter) {
  letter = upper(letter);
  if (!drives_.isMapped(letter)) return kInvalidDrive;
  const char previous = current_drive_;
  current_drive_ = letter;
  const int error = enterCurrentDirectory();
  if (error != kOk) {
    current_drive_ = previous;
    enterCurrentDirectory();
  }
  return error;
}

int System::currentDirectory(char letter, std::string& directory) const {
  letter = letter == 0 ? current_drive_ : upper(letter);
  if (!drives_.isMapped(letter)) return kInvalidDrive;
  directory = dosDirectory(letter);
  return kOk;
}

std::string System::currentPath() const {
  std::string path{current_drive_, ':', '\\'};
  return path + dosDirectory(current_drive_);
}

int System::changeDirectory(std::string_view dos_path) {
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  struct stat st;
  if (!target.exists || fs_->stat(target.host_path, st) != 0 || !S_ISDIR(st.st_mode)) {
    return kPathNotFound;
  }
  if (target.drive == current_drive_) {
    if (const int err = fs_->changeWorkingDirectory(target.host_path)) {
      return errorFromErrno(err, true);
    }
  } else if (const int err = fs_->access(target.host_path, X_OK)) {
    return errorFromErrno(err, true);
  }
  setDirectory(target.drive, host::relativeTo(drives_.root(target.drive), target.host_path));
  const int i = slot(target.drive);
  current_dirs_[i] = target.dos_path.substr(3);  // the DOS names just found, without "C:\"
  dirs_known_[i] = true;
  return kOk;
}

std::string System::hostToDos(std::string_view host_path) const {
  std::string root;
  const char letter = driveHolding(*fs_, drives_, host_path, root);
  if (letter == 0) return "";
  return std::string{letter, ':', '\\'} +
         dosFormOf(*names_, drives_.root(letter), host::relativeTo(root, std::string(host_path)));
}

}  // namespace dos
