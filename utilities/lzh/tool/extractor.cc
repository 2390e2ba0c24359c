#include "extractor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "member_name.h"
#include "utilities/common/archive_source.h"
#include "utilities/common/console_key.h"
#include "utilities/common/extract_writer.h"
#include "utilities/common/safe_path.h"
#include "utilities/lzh/format/method.h"

namespace lzh::tool {
namespace {

const char* statusText(lzh::UnpackStatus s) {
  switch (s) {
    case lzh::UnpackStatus::kCrcError:
      return "CRC error";
    case lzh::UnpackStatus::kUnknownMethod:
      return "unknown method";
    default:
      return "damaged data";
  }
}

// Permissions from the archive: Unix mode bits when stored, else read-only from DOS.
mode_t fileMode(const lzh::Header& m) {
  mode_t mode = m.unix_mode ? static_cast<mode_t>(*m.unix_mode & 0777)
                            : ((m.dos_attributes & 0x01) ? 0444 : 0666);
  return util::underUmask(mode);
}

#ifndef LZH_STUB  // the stub only extracts
// For LHARC p: the data to the screen or a pipe.
class StreamSink : public util::ByteSink {
 public:
  explicit StreamSink(std::FILE* out) : out_(out) {}
  bool write(const uint8_t* data, size_t n) override { return std::fwrite(data, 1, n, out_) == n; }

 private:
  std::FILE* out_;
};

#endif

util::WriterOptions writerOptions(const ExtractOptions& options) {
  util::WriterOptions w;
  w.replace_all = options.overwrite;
  w.ask_replace = [&options](const std::string& relative) {
    util::ReplaceChoice choice;
    const std::string shown = util::printableName(relative);
    if (options.confirm_overwrite && options.confirm_overwrite(shown))
      choice.answer = util::ReplaceAnswer::kYes;
    return choice;
  };
  return w;
}

uint64_t fileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

class Run {
 public:
  Run(int archive_fd, const std::string& target, const ExtractOptions& options, std::FILE* messages,
      std::FILE* out)
      : archive_(archive_fd, fileSize(archive_fd)),
        options_(options),
        writer_(target, writerOptions(options)),
        messages_(messages),
        out_(out) {}

  void member(const lzh::Header& m);
  ExtractTotals totals() const { return totals_; }

 private:
  void say(const std::string& name, const char* what) {
    if (!options_.quiet) std::fprintf(messages_, "%s %s\n", what, name.c_str());
  }
  void problem(const std::string& name, const std::string& why) {
    std::fprintf(messages_, "%s : %s\n", name.c_str(), why.c_str());
    totals_.failed++;
  }
  bool relativeName(const lzh::Header& m, const std::string& shown, std::string& relative);
  void folder(const lzh::Header& m, const std::string& shown);
  void file(const lzh::Header& m, const std::string& shown);
  // Decodes the member into `sink`; the reason, when it fails for the data's sake, in `why`
  // (empty when the sink refused: its owner knows why).
  bool unpack(const lzh::Header& m, util::ByteSink& sink, std::string& why);

  util::FileArchive archive_;
  const ExtractOptions& options_;
  util::ExtractWriter writer_;
  std::FILE* messages_;
  std::FILE* out_;
  ExtractTotals totals_;
};

bool Run::relativeName(const lzh::Header& m, const std::string& shown, std::string& relative) {
  std::string path = m.hostPath();
  if (options_.mode == ExtractMode::kFlat) path = lastComponent(path);
  std::string reason;
  util::CleanedName cleaned;
  if (!util::cleanEntryName(path, cleaned, reason)) {
    problem(shown, "refused (" + reason + ")");
    return false;
  }
  for (const std::string& note : cleaned.notes)
    std::fprintf(messages_, "%s : %s\n", shown.c_str(), note.c_str());
  relative = cleaned.relative;
  return true;
}

void Run::folder(const lzh::Header& m, const std::string& shown) {
  if (options_.mode != ExtractMode::kWithPaths) return;  // nothing to test, print or flatten
  std::string relative, error;
  if (!relativeName(m, shown, relative)) return;
  if (!writer_.makeFolder(relative, error)) return problem(shown, error);
  say(shown, "Folder     :");
  totals_.done++;
}

// Every file goes through the shared writer: a temporary file beside it, renamed into place
// only once complete and sound, so damaged data, a full disk or Ctrl-C half-way leaves an old
// file whole. The member streams from the archive into it.
void Run::file(const lzh::Header& m, const std::string& shown) {
  std::string relative, error;
  if (!relativeName(m, shown, relative)) return;
  util::EntryFile file;
  switch (writer_.open(relative, file, error)) {
    case util::OpenResult::kReady:
      break;
    case util::OpenResult::kSkipped:
      say(shown, "Skipped    :");
      totals_.skipped++;
      return;
    default:
      return problem(shown, error);
  }
  std::string damage;
  if (!unpack(m, file, damage)) {
    file.discard();
    if (!damage.empty()) return problem(shown, damage);
    return problem(shown, std::string("cannot write: ") + std::strerror(file.error()));
  }
  if (!file.commit(fileMode(m), static_cast<time_t>(m.modificationTime())))
    return problem(shown, std::string("cannot write: ") + std::strerror(file.error()));
  say(shown, "Extracting :");
  totals_.done++;
}

bool Run::unpack(const lzh::Header& m, util::ByteSink& sink, std::string& why) {
  util::ByteReader in(archive_, m.data_offset, m.packed_size);
  std::string error;
  auto status = lzh::unpackMember(m, in, sink, error);
  if (status == lzh::UnpackStatus::kOk) return true;
  if (error == "output refused") return false;
  why = statusText(status);
  if (status == lzh::UnpackStatus::kUnknownMethod) why += " " + util::printableName(m.method);
  if (in.readFailed()) error = std::string("cannot read the archive: ") + std::strerror(errno);
  if (!error.empty()) why += " (" + error + ")";
  return false;
}

void Run::member(const lzh::Header& m) {
  std::string shown = shownPath(m);
  if (isSpecialFile(m)) {
    // A link holds no data: there is nothing in it to be damaged.
    if (options_.mode == ExtractMode::kTest && m.isDirectory()) {
      say(shown, "Tested     :");
      totals_.done++;
      return;
    }
    return problem(shown, "refused (link or special file)");
  }
  if (m.isDirectory()) return folder(m, shown);
  // A method we do not know is named before any file is made for it.
  if (lzh::findMethod(m.method) == nullptr)
    return problem(shown, "unknown method " + util::printableName(m.method));
#ifndef LZH_STUB
  std::string why;
  switch (options_.mode) {
    case ExtractMode::kTest: {
      util::DiscardSink sink;
      if (!unpack(m, sink, why)) return problem(shown, why);
      say(shown, "Tested     :");
      totals_.done++;
      return;
    }
    case ExtractMode::kPrint: {
      if (!options_.quiet) std::fprintf(out_, "<<< %s >>>\n", shown.c_str());
      StreamSink sink(out_);
      bool ok = unpack(m, sink, why);
      std::fflush(out_);
      if (!ok) return problem(shown, why.empty() ? "cannot write" : why);
      totals_.done++;
      return;
    }
    default:
      return file(m, shown);
  }
#else
  file(m, shown);
#endif
}

}  // namespace

ExtractTotals extractMembers(int archive_fd, const std::vector<lzh::Header>& members,
                             const std::string& target_dir, const ExtractOptions& options,
                             std::FILE* messages, std::FILE* out) {
  Run run(archive_fd, target_dir, options, messages, out);
  for (const lzh::Header& m : members) run.member(m);
  return run.totals();
}

bool askOverwrite(const std::string& shown_name) {
  std::printf("%s already exists.  Overwrite (Y/N)? ", shown_name.c_str());
  std::fflush(stdout);
  const std::optional<std::string> answer = util::readAnswer(stdin, stdout, STDIN_FILENO);
  if (!answer) {
    std::fputc('\n', stdout);
    return false;
  }
  return !answer->empty() && ((*answer)[0] == 'y' || (*answer)[0] == 'Y');
}

}  // namespace lzh::tool
