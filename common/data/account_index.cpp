#include "common/data/account_index.h"

namespace drav {

std::optional<AccountIndex> AccountIndex::build(RandomFile& file) {
  AccountIndex index;
  const int count = file.clampedCount();
  index.ids_.resize(static_cast<std::size_t>(count) * kIdWidth);
  index.lengths_.resize(static_cast<std::size_t>(count));
  index.flags_.resize(static_cast<std::size_t>(count));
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
  }
  return index;
}

std::string_view AccountIndex::squeezedId(int n) const {
  const auto at = static_cast<std::size_t>(n - 1);
  return std::string_view(ids_.data() + at * kIdWidth, lengths_[at]);
}

int AccountIndex::find(std::string_view key) const {
  const Bisection bisection = bisectAccountsBy(count(), [&](int n) {
    // Compared byte by byte as unsigned characters; a beginning is the smaller.
    const int order = squeezedId(n).compare(key);
    return (order > 0) - (order < 0);
  });
  return bisection.found ? bisection.recordNumber : 0;
}

}  // namespace drav
