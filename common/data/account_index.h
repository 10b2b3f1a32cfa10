#pragma once
// The account IDs of CUSTOMER.MAS held in memory, read in one pass, with each account's status
// and tax exemption: a batch run answers each account search from them, finding the very record
// the bisection of the file finds, with no read of the file until the record itself is wanted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "common/data/random_file.h"

namespace drav {

class AccountIndex {
 public:
  // Reads the IDs and statuses of every record; empty when the file cannot be opened.
  static std::optional<AccountIndex> build(RandomFile& file);

  int count() const { return static_cast<int>(lengths_.size()); }
  // The search by a squeezed, upper-case key: the record number found, or 0.
  int find(std::string_view key) const;
  std::string_view squeezedId(int n) const;
  bool active(int n) const { return (flags_[static_cast<std::size_t>(n - 1)] & kActive) != 0; }
  // The taxable flag: set unless the tax exempt field is exactly "Y".
  bool taxable(int n) const { return (flags_[static_cast<std::size_t>(n - 1)] & kTaxExempt) == 0; }
  // The record holds a number no run may compute with (unsoundNumber of account_file).
  bool unsound(int n) const { return (flags_[static_cast<std::size_t>(n - 1)] & kUnsound) != 0; }

 private:
  static constexpr std::size_t kIdWidth = 12;
  std::vector<char> ids_;  // kIdWidth bytes per record: the squeezed ID, then zero bytes
  std::vector<std::uint8_t> lengths_;
  // Each slot of ids_ as two big-endian numbers, which order as its bytes do: a probe of the
  // search compares two numbers (then the lengths) instead of the bytes.
  struct SlotKey {
    std::uint64_t high;
    std::uint32_t low;
    std::uint8_t length;
  };
  std::vector<SlotKey> keys_;
  static SlotKey slotKey(const char* slot, std::size_t length);
  // When the IDs ascend strictly (a file in order, no ID twice), the bisection finds a key
  // exactly when it is on file, at its one record: such a file is searched through a hash table
  // of the keys (record numbers, 0 for an empty slot), a probe or two instead of a miss of the
  // cache per step of the bisection. Empty for any other file, which is bisected.
  std::vector<std::int32_t> table_;
  void buildTable();
  int lookUp(const SlotKey& wanted) const;
  static constexpr std::uint8_t kActive = 1, kTaxExempt = 2, kUnsound = 4;
  std::vector<std::uint8_t> flags_;
};

}  // namespace drav
