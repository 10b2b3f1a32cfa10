/*
 * Takes readings on both sides of a run and adds the differences to sums over the iterations.
 * begin() records the folder, the snapshots and the counters; end() reads them again, derives the
 * needed I/O, times it and hands the run's own seconds to the benchmark library. watch() ties the
 * two to the key waits of a scripted terminal, and report() turns the sums into averages. Each
 * end() relies on the begin() before it.
 */
#include "bench/measure.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "common/data/snapshots.h"

namespace drav::bench {
namespace {

constexpr double kMB = 1e6;

std::set<std::string> snapshotIds() {
  PosixFileSystem disk;
  std::set<std::string> ids;
  for (const SnapshotInfo& s : listSnapshots(disk, "")) ids.insert(s.id);
  return ids;
}

// The bytes of the snapshots not in `earlier`.
double snapshotBytes(const std::set<std::string>& earlier) {
  PosixFileSystem disk;
  double bytes = 0;
  for (const SnapshotInfo& s : listSnapshots(disk, ""))
    if (!earlier.count(s.id)) bytes += static_cast<double>(s.bytes);
  return bytes;
}

// What the limit reads and writes, to stderr.
void show(const NeededIo& needed) {
  std::cerr << "--- needed:";
  for (const auto& [name, ranges] : needed.read) {
    std::int64_t bytes = 0;
    for (auto [from, to] : ranges) bytes += to - from;
    std::cerr << " read " << name << " " << bytes << " in " << ranges.size() << ",";
  }
  std::cerr << " written " << needed.written.size() << " of";
  for (const std::string& name : needed.changed) std::cerr << " " << name;
  std::cerr << "\n";
}

}  // namespace

void RunMeter::begin() {
  // Removed before the IDs are listed, so a snapshot that is gone is not taken for an earlier one.
  if (!keepSnapshots_) std::filesystem::remove_all(kSnapshotFolderName);
  snapshotsBefore_ = snapshotIds();
  before_ = folderBytes();
  if (real_) {
    // Drops the ranges noted so far, such as those from setting up the files, so the limit reads
    // for this run alone.
    real_->used.clear();
    engineBefore_ = real_->files.ioCounts();
  }
  // Started after the folder was copied, so the copy is part of the starting level and not of the
  // run's peak. The process counters come last, to leave out the reads begin() itself makes.
  peak_.emplace(state_);
  processBefore_ = ProcessIo::now();
}

void RunMeter::end(double runSeconds, const std::vector<std::string>& wholeFilesRead) {
  // Read before anything else, because the folder copy and the timed limit below do I/O and a sync
  // of their own. The peak is closed next, before the second copy of the folder takes memory.
  const ProcessIo process = ProcessIo::now();
  peak_.reset();
  Sums& s = sums_;
  if (real_) {
    const IoCounts& engine = real_->files.ioCounts();
    s.engineRead += static_cast<double>(engine.bytesRead - engineBefore_.bytesRead);
    s.engineWritten += static_cast<double>(engine.bytesWritten - engineBefore_.bytesWritten);
    s.engineSyncs += engine.syncs() - engineBefore_.syncs();
  }
  s.fsyncs += static_cast<double>(process.fsyncs - processBefore_.fsyncs);
  s.rwCalls += static_cast<double>(process.readCalls + process.writeCalls -
                                   processBefore_.readCalls - processBefore_.writeCalls);
  s.allRead += static_cast<double>(process.bytesRead - processBefore_.bytesRead);
  s.allWritten += static_cast<double>(process.bytesWritten - processBefore_.bytesWritten);
  s.snapshot += snapshotBytes(snapshotsBefore_);

  ReadRanges read;
  if (real_) read = real_->used.read();
  std::vector<std::string> outside;  // read whole from where the folder's copy does not reach
  for (const std::string& name : wholeFilesRead) {
    // The open end is cut to the file's size before the run by neededIo, which also joins it with
    // ranges noted through the engine, so no byte counts twice.
    if (before_.count(name))
      read[name].emplace_back(0, INT64_MAX);
    else
      outside.push_back(name);
  }
  NeededIo needed = neededIo(before_, folderBytes(), read);
  // Added afterwards because neededIo passes over names that are not in the earlier folder copy.
  for (const std::string& path : outside) {
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    needed.read[path].emplace_back(0, size);
    needed.readBytes += size;
  }
  if (std::getenv("DRAV_BENCH_NEEDED")) show(needed);
  s.needRead += static_cast<double>(needed.readBytes);
  s.needWrite += static_cast<double>(needed.written.size());
  s.limit += timeLimit(needed);
  s.run += runSeconds;
  ++runs_;
  state_.SetIterationTime(runSeconds);
}

void RunMeter::watch(TimedTerminal& terminal) {
  // The callbacks keep references to this meter and the terminal, so both must outlive the script.
  // The terminal adds the last gap to its time before it calls atRunEnd, so runSeconds() is
  // complete by then.
  terminal.atRunStart = [this] { begin(); };
  terminal.atRunEnd = [this, &terminal] { end(terminal.runSeconds()); };
}

void RunMeter::report() {
  // Without a finished run there is nothing to divide by.
  if (runs_ == 0) return;
  const Sums& s = sums_;
  const double n = runs_;
  auto& c = state_.counters;
  c["limit s"] = s.limit / n;
  // Total over total, not a mean of ratios: runs of 2 s and 4 s with limits of 1 s and 3 s give
  // 1.5.
  c["ratio"] = s.limit > 0 ? s.run / s.limit : 0;
  c["need MB"] = (s.needRead + s.needWrite) / n / kMB;
  c["need read MB"] = s.needRead / n / kMB;
  c["need write MB"] = s.needWrite / n / kMB;
  if (real_) {
    c["read MB"] = s.engineRead / n / kMB;
    c["written MB"] = s.engineWritten / n / kMB;
    c["syncs"] = s.engineSyncs / n;
  }
  c["fsyncs"] = s.fsyncs / n;
  c["rw calls"] = s.rwCalls / n;
  c["all read MB"] = s.allRead / n / kMB;
  c["all written MB"] = s.allWritten / n / kMB;
  c["snapshot MB"] = s.snapshot / n / kMB;
  if (s.other > 0) c["other keys s"] = s.other / n;
}

}  // namespace drav::bench
