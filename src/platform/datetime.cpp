/*
 * Converts between calendar parts and the double day count of datetime.h, where whole days count
 * from 1899-12-30 and the fraction is the time of day. EncodeDate validates the date, counts days
 * from 1970-01-01 with daysFromCivil and shifts the count by kEpochOffset. EncodeDateTime adds the
 * time fraction on top of EncodeDate. DecodeDateTime undoes both steps through civilFromDays. Now
 * reads the local wall clock and passes it through EncodeDateTime, so it obeys the same range
 * checks.
 */
#include "platform/datetime.h"

#include "platform/exceptions.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace plg {

namespace {
// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day at the end of a year, so January and February
  // belong to the previous year.
  y -= m <= 2;
  // Floors the division for negative years; an era is a 400-year cycle of 146097 days.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of a year that starts on March 1: 1 March gives (153*0+2)/5 + 0 = 0, and 1 January gives
  // (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Worked: 1970-01-01 gives y=1969, era=4, yoe=369, doy=306, doe=135080, then 4*146097 + 135080 -
  // 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr long long kEpochOffset = 25569; // 1970-01-01 as an OLE date

bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1..12 to index kDays; EncodeDate tests the month before it calls this, and
  // the || stops early.
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}
} // namespace

TDateTime EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month)) {
    throw EConvertError("Invalid argument to date encode");
  }
  return static_cast<double>(
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffset);
}

TDateTime EncodeDateTime(const DateParts& p) {
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59 ||
      p.millisecond < 0 || p.millisecond > 999) {
    throw EConvertError("Invalid argument to time encode");
  }
  const double days = EncodeDate(p.year, p.month, p.day);
  const double time =
      (((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond) / 86400000.0;
  // Dates before 1899-12-30 keep the time as a positive fraction of a negative day number.
  return days < 0 ? days - time : days + time;
}

DateParts DecodeDateTime(TDateTime value) {
  double whole = std::trunc(value);
  // trunc rounds toward zero, so for a negative value the fraction is taken as a magnitude,
  // matching EncodeDateTime.
  double frac = std::fabs(value - whole);
  long long ms = std::llround(frac * 86400000.0);
  // A fraction that rounds up to a whole day, such as 23:59:59.9996, carries into the next day,
  // away from zero for negative values.
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    whole += value < 0 ? -1 : 1;
  }
  DateParts p;
  civilFromDays(static_cast<long long>(whole) - kEpochOffset, p.year, p.month, p.day);
  p.millisecond = static_cast<int>(ms % 1000);
  p.second = static_cast<int>((ms / 1000) % 60);
  p.minute = static_cast<int>((ms / 60000) % 60);
  // ms is below 86400000 here, so the hour stays within 0..23.
  p.hour = static_cast<int>(ms / 3600000);
  return p;
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  DateParts p;
  p.year = local.tm_year + 1900;
  p.month = local.tm_mon + 1;
  p.day = local.tm_mday;
  p.hour = local.tm_hour;
  p.minute = local.tm_min;
  p.second = local.tm_sec;
  // Uses the same clock reading as t, so the milliseconds go with the seconds in local.
  p.millisecond =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(p);
}

} // namespace plg
