// Math, and Date on UTC time (the player's zone is UTC).

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "avm1_machine.h"

namespace quellwin::swf {
namespace {

// Gives scripts their Math functions and their Date class, both as native functions hung on the
// machine's objects. A date is one number, milliseconds since 1970 in UTC, kept in the object's
// primitive; NaN marks an invalid one. Construction packs calendar parts into that number, and the
// getters and toString unpack it again on each call, so nothing else has to stay in step. Both
// installers read object_proto and global, which must be set before they run.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMsPerDay = 86400000.0;

// Days since 1970-01-01 of a civil date (month 0-11).
double DaysFromCivil(double year, double month) {
  // Months outside 0-11 carry into the year: month 14 of 2020 becomes month 2 of 2021, and month
  // -1 becomes December of the year before. fmod keeps the sign of the month, hence the added 12
  // below.
  double y = year + std::floor(month / 12);
  double mo = std::fmod(month, 12);
  if (mo < 0) {
    mo += 12;
  }
  auto yi = static_cast<long long>(y);
  auto m = static_cast<int>(mo) + 1;
  // Years are counted from March here, so that a leap day comes last and shifts no later month;
  // January and February belong to the year before.
  yi -= m <= 2;
  // The calendar repeats every 400 years, or 146097 days. Integer division rounds toward zero, so
  // negative years are moved down by 399 first to get the floor.
  long long era = (yi >= 0 ? yi : yi - 399) / 400;
  long long yoe = yi - era * 400;
  // Day of the March-based year on which the month starts: March gives 0, April 31, January 306.
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the count of days from 0000-03-01 to 1970-01-01. For January 1970, era 4 gives
  // 584388 and doe is 135080, which sum to 719468, so the result is 0.
  return static_cast<double>(era * 146097 + doe - 719468);
}

// Calendar parts of a time: month counts from 0, day from 1, weekday from 0 for Sunday. All are
// doubles, so one pointer-to-member type reaches any of them and the value goes to the script as
// it is.
struct Civil {
  double year, month, day, hours, minutes, seconds, ms, weekday;
};

// The inverse of DaysFromCivil, for a finite time; callers test for NaN first, since the casts to
// integers need a real number.
Civil CivilFromTime(double t) {
  // floor, not truncation, keeps the time within the day positive before 1970: t = -1 gives day -1
  // and 86399999 ms, which is 1969-12-31 23:59:59.999.
  double days = std::floor(t / kMsPerDay);
  double in_day = t - days * kMsPerDay;
  auto z = static_cast<long long>(days) + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year within the era, 0 to 399; the
  // last term keeps the era's final day in year 399.
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  // Back from March-based years: January and February belong to the next calendar year.
  y += m <= 2;
  Civil c;
  c.year = static_cast<double>(y);
  c.month = static_cast<double>(m - 1);
  c.day = static_cast<double>(d);
  c.hours = std::floor(in_day / 3600000);
  c.minutes = std::floor(std::fmod(in_day, 3600000) / 60000);
  c.seconds = std::floor(std::fmod(in_day, 60000) / 1000);
  c.ms = std::fmod(in_day, 1000);
  // Day 0 was a Thursday, hence the 4. Before 1970 fmod can be negative: day -5 gives -1, which
  // becomes 6, Saturday.
  double wd = std::fmod(days + 4, 7);
  c.weekday = wd < 0 ? wd + 7 : wd;
  return c;
}

// Parts are cut toward zero and may lie outside their usual range, since they are only added up:
// day 0 is the last day of the month before, hour 25 falls on the next day. One part that is NaN
// or infinite makes the whole time NaN, before DaysFromCivil casts to integers.
double MakeTime(double year, double month, double day, double h, double mi, double s, double ms) {
  for (double v : {year, month, day, h, mi, s, ms}) {
    if (!std::isfinite(v)) {
      return kNaN;
    }
  }
  return (DaysFromCivil(std::trunc(year), std::trunc(month)) + std::trunc(day) - 1) * kMsPerDay +
         std::trunc(h) * 3600000 + std::trunc(mi) * 60000 + std::trunc(s) * 1000 + std::trunc(ms);
}

double Now() {
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

// Math converts the first two arguments it is given, in order, even when it
// uses only one.
static std::vector<double> NumbersOf(Machine& m, const std::vector<Value>& args) {
  std::vector<double> n;
  // The size of the result tells callers how many arguments there were, up to two.
  for (std::size_t i = 0; i < args.size() && i < 2; ++i) {
    n.push_back(m.ToNumber(args[i]));
  }
  return n;
}

void Machine::InstallMath() {
  Object* math = NewObject(object_proto);
  Define(global, "Math", Value::Obj(math));
  const std::pair<const char*, double> constants[] = {{"E", std::numbers::e},
                                                      {"LN10", std::numbers::ln10},
                                                      {"LN2", std::numbers::ln2},
                                                      {"LOG10E", std::numbers::log10e},
                                                      {"LOG2E", std::numbers::log2e},
                                                      {"PI", std::numbers::pi},
                                                      {"SQRT1_2", std::numbers::sqrt2 / 2},
                                                      {"SQRT2", std::numbers::sqrt2}};
  for (const auto& [name, value] : constants) {
    Define(math, name, Value::Number(value), kDontEnum | kDontDelete | kReadOnly);
  }
  using Fn1 = double (*)(double);
  const std::pair<const char*, Fn1> unary[] = {
      {"abs", [](double x) { return std::fabs(x); }},
      {"acos", [](double x) { return std::acos(x); }},
      {"asin", [](double x) { return std::asin(x); }},
      {"atan", [](double x) { return std::atan(x); }},
      {"ceil", [](double x) { return std::ceil(x); }},
      {"cos", [](double x) { return std::cos(x); }},
      {"exp", [](double x) { return std::exp(x); }},
      {"floor", [](double x) { return std::floor(x); }},
      {"log", [](double x) { return std::log(x); }},
      {"round", [](double x) { return std::floor(x + 0.5); }},
      {"sin", [](double x) { return std::sin(x); }},
      {"sqrt", [](double x) { return std::sqrt(x); }},
      {"tan", [](double x) { return std::tan(x); }},
  };
  for (const auto& [name, fn] : unary) {
    // The handler is called after this table is gone, so it captures its own copy of the function
    // pointer.
    Fn1 f = fn;
    Native(math, name, [f](Machine& m, const Value&, std::vector<Value>& args) {
      std::vector<double> n = NumbersOf(m, args);
      return Value::Number(n.empty() ? kNaN : f(n[0]));
    });
  }
  Native(math, "atan2", [](Machine& m, const Value&, std::vector<Value>& args) {
    std::vector<double> n = NumbersOf(m, args);
    return Value::Number(n.size() < 2 ? kNaN : std::atan2(n[0], n[1]));
  });
  Native(math, "pow", [](Machine& m, const Value&, std::vector<Value>& args) {
    std::vector<double> n = NumbersOf(m, args);
    // A missing exponent counts as NaN, so the result is NaN except for a base of 1, where
    // std::pow gives 1.
    return Value::Number(n.empty() ? kNaN : std::pow(n[0], n.size() > 1 ? n[1] : kNaN));
  });
  Native(math, "max", [](Machine& m, const Value&, std::vector<Value>& args) {
    // Two numbers at most count; one alone gives NaN.
    std::vector<double> n = NumbersOf(m, args);
    if (n.empty()) {
      return Value::Number(-std::numeric_limits<double>::infinity());
    }
    // NaN is tested by hand because std::max compares with <, which is false for NaN, and would
    // return whichever number came first.
    if (n.size() == 1 || std::isnan(n[0]) || std::isnan(n[1])) {
      return Value::Number(kNaN);
    }
    return Value::Number(std::max(n[0], n[1]));
  });
  Native(math, "min", [](Machine& m, const Value&, std::vector<Value>& args) {
    // Two numbers at most count; one alone gives NaN.
    std::vector<double> n = NumbersOf(m, args);
    if (n.empty()) {
      return Value::Number(std::numeric_limits<double>::infinity());
    }
    if (n.size() == 1 || std::isnan(n[0]) || std::isnan(n[1])) {
      return Value::Number(kNaN);
    }
    return Value::Number(std::min(n[0], n[1]));
  });
  Native(math, "random", [](Machine& m, const Value&, std::vector<Value>& args) {
    // The numbers are dropped, but converting an argument may run script code, so it still
    // happens.
    NumbersOf(m, args);
    // One generator with a fixed seed serves every machine in the process, so each launch draws
    // the same sequence.
    static std::mt19937_64 random(20061);
    return Value::Number(std::uniform_real_distribution<double>(0, 1)(random));
  });
}

void Machine::InstallDate() {
  date_proto = NewObject(object_proto);
  // Runs for `new Date(...)`: no argument takes the clock, one is a time in milliseconds, two or
  // more are calendar parts from the year on.
  auto make = [](Machine& m, const Value&, std::vector<Value>& args) {
    Object* d = m.NewObject(m.date_proto);
    d->cls = ObjectClass::Date;
    double t = Now();
    if (args.size() == 1) {
      t = m.ToNumber(args[0]);
    } else if (args.size() > 1) {
      double year = m.ToNumber(args[0]);
      // Years 0 to 99 mean 1900 to 1999; 100 stays the year 100.
      if (year >= 0 && year <= 99) {
        year += 1900;
      }
      t = MakeTime(year, m.ToNumber(args[1]), m.ArgNumber(args, 2, 1), m.ArgNumber(args, 3),
                   m.ArgNumber(args, 4), m.ArgNumber(args, 5), m.ArgNumber(args, 6));
    }
    // Times reach 8.64e15 ms, or 100 million days, either side of 1970; anything beyond is stored
    // as NaN. Fractions of a millisecond are cut.
    d->primitive =
        Value::Number(std::isfinite(t) && std::fabs(t) <= 8.64e15 ? std::trunc(t) : kNaN);
    return Value::Obj(d);
  };
  Object* ctor = Class(
      "Date", date_proto,
      [](Machine& m, const Value&, std::vector<Value>&) {
        // Called without `new`, Date ignores its arguments and returns the current time as a
        // string. The constructor is looked up on the global object at each call.
        std::vector<Value> none;
        Value d = m.Construct(m.Get(Value::Obj(m.global), "Date"), none);
        return Value::String(m.ToString(d));
      },
      make);
  Native(ctor, "UTC", [](Machine& m, const Value&, std::vector<Value>& args) {
    double year = m.ArgNumber(args, 0, kNaN);
    if (year >= 0 && year <= 99) {
      year += 1900;
    }
    return Value::Number(MakeTime(year, m.ArgNumber(args, 1, 0), m.ArgNumber(args, 2, 1),
                                  m.ArgNumber(args, 3), m.ArgNumber(args, 4), m.ArgNumber(args, 5),
                                  m.ArgNumber(args, 6)));
  });
  // Every reader of a date goes through here. Anything but a Date holding a number reads as NaN,
  // and the range and truncation are applied again because setTime stores its number as given:
  // after setTime(1.5), getTime returns 1.
  auto time_of = [](const Value& self) {
    double t = self.is_object() && self.object->cls == ObjectClass::Date &&
                       self.object->primitive.is_number()
                   ? self.object->primitive.number
                   : kNaN;
    return std::isfinite(t) && std::fabs(t) <= 8.64e15 ? std::trunc(t) : kNaN;
  };
  using Field = double Civil::*;
  const std::pair<const char*, Field> getters[] = {
      {"FullYear", &Civil::year},   {"Month", &Civil::month},     {"Date", &Civil::day},
      {"Hours", &Civil::hours},     {"Minutes", &Civil::minutes}, {"Seconds", &Civil::seconds},
      {"Milliseconds", &Civil::ms}, {"Day", &Civil::weekday}};
  for (const auto& [name, field] : getters) {
    Field f = field;
    // The local and UTC getters share one handler, as the player's zone is UTC.
    for (const char* prefix : {"get", "getUTC"}) {
      Native(date_proto, std::string(prefix) + name,
             [f, time_of](Machine&, const Value& self, std::vector<Value>&) {
               double t = time_of(self);
               return Value::Number(std::isnan(t) ? kNaN : CivilFromTime(t).*f);
             });
    }
  }
  Native(date_proto, "getYear", [time_of](Machine&, const Value& self, std::vector<Value>&) {
    double t = time_of(self);
    return Value::Number(std::isnan(t) ? kNaN : CivilFromTime(t).year - 1900);
  });
  auto get_time = [time_of](Machine&, const Value& self, std::vector<Value>&) {
    return Value::Number(time_of(self));
  };
  Native(date_proto, "getTime", get_time);
  Native(date_proto, "valueOf", get_time);
  Native(date_proto, "getTimezoneOffset",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Number(0); });
  Native(date_proto, "setTime", [](Machine& m, const Value& self, std::vector<Value>& args) {
    if (!self.is_object()) {
      return Value::Undefined();
    }
    double t = m.ArgNumber(args, 0, kNaN);
    // Stored and returned uncut; time_of limits it when it is read.
    self.object->primitive = Value::Number(t);
    return Value::Number(t);
  });
  Native(date_proto, "toString", [time_of](Machine&, const Value& self, std::vector<Value>&) {
    double t = time_of(self);
    // Must come before the casts and the table lookups below, which need a real weekday and month.
    if (std::isnan(t)) {
      return Value::String("Invalid Date");
    }
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    Civil c = CivilFromTime(t);
    char buffer[96];
    // Time 0 prints as "Thu Jan 1 00:00:00 GMT+0000 1970"; the day of the month is not padded.
    std::snprintf(buffer, sizeof buffer, "%s %s %d %02d:%02d:%02d GMT+0000 %d",
                  kDays[static_cast<int>(c.weekday)], kMonths[static_cast<int>(c.month)],
                  static_cast<int>(c.day), static_cast<int>(c.hours), static_cast<int>(c.minutes),
                  static_cast<int>(c.seconds), static_cast<int>(c.year));
    return Value::String(buffer);
  });
}

}  // namespace quellwin::swf
