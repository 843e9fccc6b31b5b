// Date-time values as the host passes them: days since 1899-12-30 with the time of day as the
// fraction (the OLE DATE layout).
#pragma once

namespace plg {

using TDateTime = double;

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Throws plg::EConvertError for a date or time that does not exist.
TDateTime EncodeDateTime(const DateParts& parts);
TDateTime EncodeDate(int year, int month, int day);
// Rounds to the nearest millisecond.
DateParts DecodeDateTime(TDateTime value);
// The local time of the machine.
TDateTime Now();

} // namespace plg
