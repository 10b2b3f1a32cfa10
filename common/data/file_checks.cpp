#include "common/data/file_checks.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/random_file.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"

namespace drav {
namespace {

// A damaged 32,767-record file would otherwise give tens of thousands of lines.
constexpr std::size_t kListedProblems = 20;

class ProblemList {
 public:
  explicit ProblemList(std::string path) : path_(std::move(path)) {}
  void add(const std::string& problem) {
    if (problems_.size() < kListedProblems) {
      problems_.push_back(path_ + ": " + problem);
    } else {
      ++unlisted_;
    }
  }
  FileProblems done() {
    if (unlisted_ > 0) problems_.push_back(path_ + ": and " + std::to_string(unlisted_) + " more");
    return std::move(problems_);
  }

 private:
  std::string path_;
  FileProblems problems_;
  std::size_t unlisted_ = 0;
};

std::string recordText(std::int64_t n) {
  return "record " + std::to_string(n);
}

// Opens the file for reading; an empty handle (and a problem) when it is missing.
std::unique_ptr<FileHandle> openForCheck(FileSystem& fs, const std::string& path,
                                         ProblemList& problems) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) problems.add("missing or cannot be opened");
  return file;
}

// Checks that the length is whole records and at most `maxRecords` of them; returns the number of
// whole records, which the caller may go through.
std::int64_t checkWholeRecords(FileHandle& file, int recordLength, std::int64_t maxRecords,
                               ProblemList& problems) {
  const std::int64_t length = file.size();
  const std::int64_t whole = length / recordLength;
  if (length % recordLength != 0) {
    problems.add("length " + std::to_string(length) + " is not a whole number of " +
                 std::to_string(recordLength) + "-byte records (" +
                 std::to_string(length % recordLength) + " bytes after record " +
                 std::to_string(whole) + ")");
  }
  if (whole > maxRecords) {
    problems.add(std::to_string(whole) + " records, more than " + std::to_string(maxRecords));
  }
  return whole;
}

// Calls `each` with the number and bytes of every whole record, one read per record.
void forEachRecord(FileHandle& file, int recordLength, std::int64_t count,
                   const std::function<void(std::int64_t, std::string_view)>& each) {
  std::string bytes(static_cast<std::size_t>(recordLength), '\0');
  for (std::int64_t n = 1; n <= count; ++n) {
    const std::size_t got =
        file.readAt((n - 1) * recordLength, std::span<char>(bytes.data(), bytes.size()));
    if (got != bytes.size()) return;  // the file shrank while being read
    each(n, bytes);
  }
}

bool isFlag(char c) {
  return c == '0' || c == '1';
}

bool isSixDigits(const std::string& date) {
  return date.size() == 6 &&
         std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole records of one length, nothing more.
FileProblems checkLengthOnly(FileSystem& fs, const std::string& path, int recordLength) {
  ProblemList problems(path);
  if (auto file = openForCheck(fs, path, problems)) {
    checkWholeRecords(*file, recordLength, std::numeric_limits<std::int64_t>::max(), problems);
  }
  return problems.done();
}

}  // namespace

FileProblems checkAccountFile(FileSystem& fs, const std::string& path) {
  ProblemList problems(path);
  auto file = openForCheck(fs, path, problems);
  if (!file) return problems.done();
  const std::int64_t count = checkWholeRecords(*file, kAccountRecordLength, kMaxRecords, problems);
  std::string previousId;
  forEachRecord(*file, kAccountRecordLength, count, [&](std::int64_t n, std::string_view bytes) {
    const Account account = decodeAccount(bytes);
    const std::string id = account.squeezedId();
    // std::string compares bytes as unsigned characters, as the account search does.
    if (n > 1 && id == previousId) {
      problems.add(recordText(n) + " repeats the ID \"" + id + "\" of the record before it");
    } else if (n > 1 && id < previousId) {
      problems.add(recordText(n) + " ID \"" + id + "\" comes before \"" + previousId +
                   "\" of the record before it");
    }
    if (account.status != "A" && account.status != "I") {
      problems.add(recordText(n) + " status \"" + account.status + "\" is neither \"A\" nor \"I\"");
    }
    previousId = id;
  });
  return problems.done();
}

FileProblems checkTransactionFile(FileSystem& fs, const std::string& path) {
  ProblemList problems(path);
  auto file = openForCheck(fs, path, problems);
  if (!file) return problems.done();
  const std::int64_t count =
      checkWholeRecords(*file, kTransactionRecordLength, kMaxRecords, problems);
  forEachRecord(
      *file, kTransactionRecordLength, count, [&](std::int64_t n, std::string_view bytes) {
        const Transaction t = decodeTransaction(bytes);
        // Past the last record number the count alone is the problem: the field cannot hold n.
        if (n <= kMaxRecords && t.recordNumber != n) {
          problems.add(recordText(n) + " holds record number " + std::to_string(t.recordNumber));
        }
        const char flags[] = {t.posted, t.billed, t.deleted};
        const char* names[] = {"posted", "billed", "deleted"};
        for (int i = 0; i < 3; ++i) {
          if (!isFlag(flags[i])) {
            problems.add(recordText(n) + " " + names[i] + " flag \"" + std::string(1, flags[i]) +
                         "\" is neither \"0\" nor \"1\"");
          }
        }
        // The date is read trimmed of its trailing blanks: six digits here means six digits and two
        // blanks in the record.
        if (!isSixDigits(t.date)) {
          problems.add(recordText(n) + " date \"" + std::string(bytes.substr(12, 8)) +
                       "\" is not six digits and two blanks");
        }
      });
  return problems.done();
}

FileProblems checkSummaryFile(FileSystem& fs, const std::string& path) {
  ProblemList problems(path);
  if (auto file = openForCheck(fs, path, problems)) {
    const std::int64_t length = file->size();
    if (length != kSummaryCategories * kSummaryRecordLength) {
      problems.add("length " + std::to_string(length) + " is not " +
                   std::to_string(kSummaryCategories) + " records of " +
                   std::to_string(kSummaryRecordLength) + " bytes");
    }
  }
  return problems.done();
}

FileProblems checkCategoryFile(FileSystem& fs, const std::string& path) {
  return checkLengthOnly(fs, path, kCategoryRecordLength);
}

FileProblems checkSystemFile(FileSystem& fs, const std::string& path) {
  ProblemList problems(path);
  if (auto file = openForCheck(fs, path, problems)) {
    const std::int64_t length = file->size();
    if (length < kSystemRecordLength) {
      problems.add("length " + std::to_string(length) + " is shorter than the " +
                   std::to_string(kSystemRecordLength) + "-byte system record");
    }
  }
  return problems.done();
}

}  // namespace drav
