#pragma once
// Full-size installations for the benchmarks: DRAV.SYS, CUSTOMER.MAS, SUMMARY.CAT, TRANS.CAT and
// one transaction file, each built in memory and written in one go.
//
//   drav::bench::ScratchInstallation data;          // 32,767 accounts, 60 categories,
//                                                   // 32,767 transactions, in a temporary
//                                                   // folder that is now the current folder
//   drav::AccountFile accounts(fs, drav::kAccountFileName);
//   accounts.search(drav::bench::accountId(1234));
//
// The system file holds an empty data path, so every data file lies beside DRAV.SYS and the
// installation's folder must be the current folder while a program or run works on it.
#include <filesystem>
#include <string>

namespace drav::bench {

enum class AccountOrder {
  Sorted,    // record n holds accountId(n): the order every search expects
  Reversed,  // record n holds accountId(count + 1 - n): work for the account sort
};

struct InstallationSize {
  int accounts = 32767;
  AccountOrder order = AccountOrder::Sorted;
  int categories = 60;
  int transactions = 32767;  // 0: no transaction file is written
  std::string transactionFile = "BENCH.TRN";
};

// The ID of account i (from 1): "C00001" ... "C32767", so ID order is number order.
std::string accountId(int i);

// The bytes of each file.
std::string systemFileBytes();
std::string accountFileBytes(int count, AccountOrder order);
std::string summaryFileBytes();
// Category 1 is a payment (summary 1), 2 a credit (23), 3 a memo ("'"); the rest are charges
// under summary categories 7 to 20, every tenth an automatic charge to accountId(i) due every run.
std::string categoryFileBytes(int count);
// Records spread over the accounts and categories in a fixed, scattered order, dated June 1996,
// all three flags "1" (not posted, not billed, live).
std::string transactionFileBytes(int count, int accounts, int categories);

// Writes the whole installation into `folder`, which is created when missing.
void generateInstallation(const std::filesystem::path& folder, const InstallationSize& size = {});

// A fresh temporary folder holding a generated installation; it is the current folder for the
// object's life and removed afterwards.
class ScratchInstallation {
 public:
  explicit ScratchInstallation(const InstallationSize& size = {});
  ~ScratchInstallation();
  ScratchInstallation(const ScratchInstallation&) = delete;
  ScratchInstallation& operator=(const ScratchInstallation&) = delete;
  const std::filesystem::path& path() const { return path_; }
  const InstallationSize& size() const { return size_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  InstallationSize size_;
};

}  // namespace drav::bench
