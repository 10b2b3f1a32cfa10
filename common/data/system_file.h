#pragma once
// The system file DRAV.SYS (one 386-byte record, opened by its bare name in the current folder),
// the settings formed from it, its two failure screens, and the company heading override DRAV.CNM.
#include <array>
#include <optional>
#include <string>

#include "common/platform/colours.h"
#include "common/data/record_codec.h"
#include "common/platform/file_system.h"

namespace drav {


constexpr int kSystemRecordLength = 386;
inline constexpr const char* kSystemFileName = "DRAV.SYS";

// The record's 27 fields as stored (texts with their trailing blanks).
struct SystemRecord {
  std::string companyName, address1, address2, city, state, zip, telephone;
  std::string dataPathField, displayMode, omitHeading, formCode;
  double lastStatementNumber = 0;
  double salesTaxRate = 0;
  std::string dateOrder, currency, serviceMessage1, serviceMessage2, billingPeriod;
  std::string lateCharge1, lateCharge2;
  double reserved21 = 0;
  double minimumPaymentRate = 0;
  double minimumPaymentAmount = 0;
  std::string accountNoun, nounAbbreviation, reserved26, reserved27;
};

std::string encodeSystemRecord(const SystemRecord& record);  // exactly 386 bytes
SystemRecord decodeSystemRecord(std::string_view bytes);     // short input: blanks and zeros
// The layout of the record, field by field (27 rows).
std::span<const FieldSpec> systemRecordFields();
// The first rate, amount or counter of the record no run may compute with (see NumberRange).
std::optional<NumberFault> unsoundNumber(const SystemRecord& record);

// What the programs hold for their whole run.
struct Settings {
  SystemRecord record;   // company name trimmed; other texts as stored
  std::string dataPath;  // the data path field with every blank removed
  std::string NOUN, Noun, noun;
  std::string nounAbbreviation;  // upper-cased and trimmed
  ColourSet colours;
  char dateOrder() const { return record.dateOrder.empty() ? ' ' : record.dateOrder[0]; }
  // Data path followed by a data file's name.
  std::string dataFile(const std::string& name) const { return dataPath + name; }
};

enum class SystemFileStatus { Loaded, Missing, TooShort };

// Reads DRAV.SYS from the current folder into `settings`.
SystemFileStatus loadSystemFile(FileSystem& fs, Settings& settings);

// Rewrites only the 8 bytes of the last statement number in DRAV.SYS.
bool writeLastStatementNumber(FileSystem& fs, double number);

// Up to five lines of DRAV.CNM that replace the statement's company heading.
struct CompanyHeadingOverride {
  bool active = false;                 // the heading override flag: the file opened
  std::array<std::string, 7> slots{};  // slots 1 to 6 (index 0 unused; slot 6 never filled)
};
CompanyHeadingOverride loadCompanyHeadingOverride(FileSystem& fs, const Settings& settings);

}  // namespace drav
