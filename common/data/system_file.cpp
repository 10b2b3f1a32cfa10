/*
 * Maps the 386-byte system record to and from SystemRecord through one binding table, and forms
 * the run's Settings from it. Loading checks that the file is there and long enough before it
 * decodes record 1 and derives the settings. The heading override is read after that, because its
 * path is built from the loaded data path. The last statement number is patched straight into the
 * file, without encoding the whole record again.
 */
#include "common/data/system_file.h"

#include <vector>

#include "common/text/text.h"
#include "common/data/random_file.h"

namespace drav {
namespace {

using R = SystemRecord;
using E = Encoding;

// Each row gives name, offset, width and encoding, then the member it fills. An offset is the
// previous offset plus the previous width (30 + 29 = 59), so changing one width moves every later
// row and no longer fits files already stored.
constexpr std::array<FieldBinding<R>, 27> kSystemBindings{{
    {{"company name", 0, 30, E::Text}, &R::companyName},
    {{"company address line 1", 30, 29, E::Text}, &R::address1},
    {{"company address line 2", 59, 29, E::Text}, &R::address2},
    {{"company city", 88, 25, E::Text}, &R::city},
    {{"company state", 113, 15, E::Text}, &R::state},
    {{"company ZIP code", 128, 10, E::Text}, &R::zip},
    {{"company telephone", 138, 14, E::Text}, &R::telephone},
    {{"data path", 152, 20, E::Text}, &R::dataPathField},
    {{"display mode", 172, 1, E::Text}, &R::displayMode},
    {{"omit company heading flag", 173, 1, E::Text}, &R::omitHeading},
    {{"statement form code", 174, 1, E::Text}, &R::formCode},
    {{"last statement number", 175, 8, E::Double}, &R::lastStatementNumber},
    {{"sales tax rate", 183, 8, E::Double, NumberRange::Fraction}, &R::salesTaxRate},
    {{"date order", 191, 1, E::Text}, &R::dateOrder},
    {{"currency symbol", 192, 2, E::Text}, &R::currency},
    {{"service charge message line 1", 194, 30, E::Text}, &R::serviceMessage1},
    {{"service charge message line 2", 224, 30, E::Text}, &R::serviceMessage2},
    {{"billing period name", 254, 12, E::Text}, &R::billingPeriod},
    {{"late charge description line 1", 266, 30, E::Text}, &R::lateCharge1},
    {{"late charge description line 2", 296, 30, E::Text}, &R::lateCharge2},
    {{"reserved", 326, 8, E::Double, NumberRange::Unchecked}, &R::reserved21},
    {{"minimum payment rate", 334, 8, E::Double, NumberRange::Fraction}, &R::minimumPaymentRate},
    {{"minimum payment amount", 342, 8, E::Double}, &R::minimumPaymentAmount},
    {{"account noun", 350, 8, E::Text}, &R::accountNoun},
    {{"account noun abbreviation", 358, 3, E::Text}, &R::nounAbbreviation},
    {{"reserved", 361, 1, E::Text}, &R::reserved26},
    {{"reserved", 362, 24, E::Text}, &R::reserved27},
}};
constexpr auto kSystemFields = fieldSpecs(kSystemBindings);
// The last row starts at 362 and is 24 wide, which gives 386.
static_assert(recordLengthOf(kSystemFields) == kSystemRecordLength);
static_assert(fieldsContiguous(kSystemFields));
static_assert(bindingsMatchEncodings(kSystemBindings));

// Must stay equal to the offset in the "last statement number" row above.
constexpr int kLastStatementOffset = 175;
inline constexpr const char* kHeadingOverrideFileName = "DRAV.CNM";

void formSettings(const SystemRecord& record, Settings& settings) {
  settings.record = record;
  settings.record.companyName = trim(record.companyName);
  // The stored field is padded to 20 characters; without the padding, "DATA/" joins directly with
  // a file name as "DATA/DRAV.CNM".
  settings.dataPath = squeeze(record.dataPathField);
  settings.NOUN = upperCase(trim(record.accountNoun));
  settings.noun = lowerCase(settings.NOUN);
  // Built from the two forms above, so "customer" gives "CUSTOMER", "customer" and "Customer". The
  // empty case is split off because substr(1) throws on an empty string.
  settings.Noun =
      settings.NOUN.empty() ? std::string() : settings.NOUN.substr(0, 1) + settings.noun.substr(1);
  settings.nounAbbreviation = upperCase(trim(record.nounAbbreviation));
  // Only a capital "M" selects monochrome; a blank or any other letter gives colour.
  settings.colours = record.displayMode == "M" ? ColourSet::mono() : ColourSet::colour();
}

}  // namespace

std::span<const FieldSpec> systemRecordFields() {
  return kSystemFields;
}

std::string encodeSystemRecord(const SystemRecord& record) {
  return encodeFields(kSystemBindings, record);
}

SystemRecord decodeSystemRecord(std::string_view bytes) {
  SystemRecord record;
  decodeFields(kSystemBindings, bytes, record);
  return record;
}

SystemFileStatus loadSystemFile(FileSystem& fs, Settings& settings) {
  // Set before the first return, so a Missing or TooShort result still leaves usable colours; the
  // other settings then stay as they were.
  settings.colours = ColourSet::colour();
  {
    // The test open: a missing file is reported, never left to fail later.
    auto test = fs.open(kSystemFileName, OpenMode::Read);
    if (!test) return SystemFileStatus::Missing;
    // Files of older versions are shorter; a longer file is read for its first record only.
    if (test->size() < kSystemRecordLength) return SystemFileStatus::TooShort;
  }
  auto file = RandomFile::open(fs, kSystemFileName, kSystemRecordLength, OpenMode::Read);
  // The file is opened a second time here, so it can still fail after the test open succeeded.
  if (!file) return SystemFileStatus::Missing;
  formSettings(decodeSystemRecord(file->read(1)), settings);
  return SystemFileStatus::Loaded;
}

// Changes the file only; a caller holding Settings must update its own copy of the number.
bool writeLastStatementNumber(FileSystem& fs, double number) {
  // Only an existing system file of full length is touched; nothing else in it changes.
  auto file = fs.open(kSystemFileName, OpenMode::Read);
  if (!file || file->size() < kSystemRecordLength) return false;
  file = fs.open(kSystemFileName, OpenMode::ReadWrite);
  if (!file) return false;
  std::string bytes(8, '\0');
  putDouble(bytes, 0, number);
  // Covers bytes 175 to 182, ending just before the sales tax rate at 183.
  return file->writeAt(kLastStatementOffset, std::span<const char>(bytes.data(), bytes.size()));
}

CompanyHeadingOverride loadCompanyHeadingOverride(FileSystem& fs, const Settings& settings) {
  CompanyHeadingOverride heading;
  std::vector<std::string> lines;
  if (!readTextLines(fs, settings.dataFile(kHeadingOverrideFileName), lines)) return heading;
  // Set as soon as the file is read, so even an empty file turns the override on, with blank
  // slots.
  heading.active = true;
  // Slots count from 1: the third line goes to slots[3]. Lines after the fifth are ignored.
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) heading.slots[i + 1] = lines[i];
  return heading;
}

std::optional<NumberFault> unsoundNumber(const SystemRecord& record) {
  // Encodes first, so the check works on the stored bytes and the ranges given in the table.
  return unsoundNumber(kSystemFields, encodeSystemRecord(record));
}

}  // namespace drav
