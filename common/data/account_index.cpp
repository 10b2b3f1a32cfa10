/*
 * Reads every account record once and then answers searches by ID from memory. Build squeezes each
 * ID into a 12-byte slot, makes a numeric key of it and notes three flags; buildTable then hashes
 * the keys if they ascend strictly. Find uses the hash table when there is one and otherwise
 * bisects the keys in the same probe order as the file search, so both give the same record. The
 * vectors run in parallel: record n is at n - 1 in each.
 */
#include "common/data/account_index.h"

#include <algorithm>

namespace drav {

namespace {

// `width` bytes (at most 8) read as one big-endian number: numbers compare as the bytes do,
// unsigned, one by one.
std::uint64_t bigEndian(const char* bytes, std::size_t width) {
  // The width must be 1 to 8, as a width of 0 would shift by 64 bits. The last shift moves a short
  // run to the top: "ABCD" gives 4142434400000000 in hex.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value << (8 * (8 - width));
}

}  // namespace

// An ID of up to 12 bytes padded with zero bytes, as two numbers that order as the bytes.
AccountIndex::SlotKey AccountIndex::slotKey(const char* slot, std::size_t length) {
  // The length tells apart IDs that the zero padding makes equal, such as "AB" and "AB" followed
  // by a zero byte.
  return {bigEndian(slot, 8), static_cast<std::uint32_t>(bigEndian(slot + 8, 4) >> 32),
          static_cast<std::uint8_t>(length)};
}

namespace {

// Byte by byte as unsigned characters, a beginning the smaller; with the padding equal, the
// shorter is a beginning of the longer.
template <class Key>
int compareIds(const Key& a, const Key& b) {
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return (a.length > b.length) - (a.length < b.length);
}

}  // namespace

std::optional<AccountIndex> AccountIndex::build(RandomFile& file) {
  AccountIndex index;
  const int count = file.clampedCount();
  // The resize fills with zero bytes, so what a short ID leaves of its slot is already the padding
  // slotKey needs.
  index.ids_.resize(static_cast<std::size_t>(count) * kIdWidth);
  index.lengths_.resize(static_cast<std::size_t>(count));
  index.flags_.resize(static_cast<std::size_t>(count));
  index.keys_.resize(static_cast<std::size_t>(count));
  const int statusOffset = accountField("status").offset;
  const int taxExemptOffset = accountField("tax exempt").offset;
  SequentialRecords records(file);
  for (std::int64_t n = 1; n <= count; ++n) {
    const std::string_view record = records.record(n);
    const auto at = static_cast<std::size_t>(n - 1);
    std::size_t length = 0;
    for (std::size_t i = 0; i < kIdWidth; ++i)
      if (record[i] != ' ') index.ids_[at * kIdWidth + length++] = record[i];
    index.lengths_[at] = static_cast<std::uint8_t>(length);
    std::uint8_t flags = 0;
    if (record[static_cast<std::size_t>(statusOffset)] == 'A') flags |= kActive;
    if (record[static_cast<std::size_t>(taxExemptOffset)] == 'Y') flags |= kTaxExempt;
    if (unsoundNumber(accountRecordFields(), record)) flags |= kUnsound;
    index.flags_[at] = flags;
    index.keys_[at] = slotKey(index.ids_.data() + at * kIdWidth, length);
  }
  index.buildTable();
  return index;
}

namespace {

template <class Key>
std::size_t hashOf(const Key& key) {
  std::uint64_t x = key.high * 0x9E3779B97F4A7C15ull;
  // The table keeps only the low bits of the hash; the final shift brings high bits down into
  // them.
  x ^= (static_cast<std::uint64_t>(key.low) << 8 | key.length) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(x ^ (x >> 29));
}

template <class Key>
bool sameKey(const Key& a, const Key& b) {
  return a.high == b.high && a.low == b.low && a.length == b.length;
}

}  // namespace

// One pair out of order or equal leaves the table empty, and find then bisects. With a repeated ID
// the hash could name another record than the bisection does.
void AccountIndex::buildTable() {
  for (std::size_t i = 1; i < keys_.size(); ++i)
    if (compareIds(keys_[i - 1], keys_[i]) >= 0) return;
  if (keys_.empty()) return;
  // At most half full, so an absent key meets an empty slot soon.
  std::size_t size = 2;
  while (size < 2 * keys_.size()) size *= 2;
  // The size is a power of two, so a mask wraps the slot: 3 keys give 8 slots.
  table_.assign(size, 0);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    std::size_t slot = hashOf(keys_[i]) & (size - 1);
    while (table_[slot] != 0) slot = (slot + 1) & (size - 1);
    table_[slot] = static_cast<std::int32_t>(i + 1);
  }
}

// Needs a table that is not empty. The loop ends because at least half the slots hold 0.
int AccountIndex::lookUp(const SlotKey& wanted) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t slot = hashOf(wanted) & mask; table_[slot] != 0; slot = (slot + 1) & mask) {
    const std::int32_t n = table_[slot];
    if (sameKey(keys_[static_cast<std::size_t>(n - 1)], wanted)) return n;
  }
  return 0;
}

// The view points into the index and lasts no longer than it; n runs from 1 to count().
std::string_view AccountIndex::squeezedId(int n) const {
  const auto at = static_cast<std::size_t>(n - 1);
  return std::string_view(ids_.data() + at * kIdWidth, lengths_[at]);
}


int AccountIndex::find(std::string_view key) const {
  // Such a key would overrun the 12-byte slot below. No ID held is as long, so the answer is 0.
  if (key.size() > kIdWidth) {
    const Bisection bisection = bisectAccountsBy(count(), [&](int n) {
      const int order = squeezedId(n).compare(key);
      return (order > 0) - (order < 0);
    });
    return bisection.found ? bisection.recordNumber : 0;
  }
  char slot[kIdWidth] = {};
  std::copy(key.begin(), key.end(), slot);
  const SlotKey wanted = slotKey(slot, key.size());
  if (!table_.empty()) return lookUp(wanted);
  const Bisection bisection = bisectAccountsBy(count(), [&](int n) {
    return compareIds(keys_[static_cast<std::size_t>(n - 1)], wanted);
  });
  return bisection.found ? bisection.recordNumber : 0;
}

}  // namespace drav
