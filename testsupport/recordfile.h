#pragma once
// A test's results held against a committed record: a text file of one line
// per result, which a person can read and compare. A refactoring keeps the
// record as it is; the test then shows that every result stayed the same.
//
// With ORV_UPDATE_RECORDS=1 in the environment the check writes the record
// from the lines instead of comparing and passes.

#include <string>
#include <vector>

namespace orvtest
{

// "" when the record at path holds exactly these lines (each ended by
// '\n'); otherwise a report of how many lines differ, with the first few
// differences as "line N: record ... / now ...". A missing record is
// reported as such.
std::string compareWithRecord(const std::string& path, const std::vector<std::string>& lines);

// A number as a record holds it: as many digits as read back as the same
// float (double).
std::string recordNumber(float value);
std::string recordNumber(double value);
// A text in quotes; bytes outside printable ASCII (the program's 8-bit
// texts are Mac Roman), quotes and backslashes as \xNN.
std::string recordText(const char* text);

}  // namespace orvtest
