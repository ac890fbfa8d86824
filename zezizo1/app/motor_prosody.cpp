// Prosody steps applied to a phoneme record.
#include <cmath>

#include "zezizo1/app/motorpho.h"

namespace {

// Values are 16-bit; products are taken in 32 bits.
int16_t keep16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }
// Keeps the low 32 bits as a signed number, so an overflowing product wraps around.
int64_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The factor's number as a 16-bit integer, truncated toward zero.
int64_t factor_integer(float value) {
  // Infinities and NaN become 0, and larger numbers are bounded to 32 bits before the cast, which
  // would otherwise be undefined. The low 16 bits then remain: 70000.0 gives 4464, and -2.7 gives
  // -2.
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  const double bounded = t > 2147483647.0 ? 2147483647.0 : (t < -2147483648.0 ? -2147483648.0 : t);
  return keep16(static_cast<int64_t>(bounded));
}

// Holds absolute values, where the record stores first and second as changes from the point
// before.
struct Point {
  int16_t position;
  int16_t first;
  int16_t second;
};

// Every format passed here must take two characters, a string and an integer, in that order.
void report(const RuleEnv& env, const char* format, const PhoView& record, int line) {
  SycMsg(env.engine, SYC_LVL_ATTENTION, format, record.label()[0], record.label()[1], RULE_SOURCE_MOTORPHO, line);
}

}  // namespace

int16_t prosody_factor_apply(const ProsodyOp& f, int16_t value, bool* by_zero) {
  const int64_t F = factor_integer(f.value);
  const int64_t v = value;
  switch (f.op) {
    // Here the percentage is divided by 100 in integers before the product.
    case '=': return keep16(f.percent ? wrap32(F / 100 * v) : F);
    // The percentage is taken of the value itself: 10 percent added to 200 is 200 + 2000 / 100 =
    // 220.
    case '+': return keep16(f.percent ? v + wrap32(v * F) / 100 : v + F);
    case '-': return keep16(f.percent ? v - wrap32(v * F) / 100 : v - F);
    case '*': return keep16(f.percent ? wrap32(v * (wrap32(F * v) / 100)) : wrap32(v * F));
    case '/': {
      // With a percentage the divisor can be 0 even for a non-zero factor: 10 percent of 5 is 50 /
      // 100, which truncates to 0.
      const int64_t divisor = f.percent ? wrap32(F * v) / 100 : F;
      if (divisor == 0) {
        *by_zero = true;
        return value;
      }
      return keep16(v / divisor);
    }
    default: return value;
  }
}

void prosody_apply(const RuleEnv& env, PhoView record, const ResolvedStep* steps, int count) {
  const int n = record.points();
  // A record without points or an empty step list is left untouched, start values included.
  if (n == 0 || count <= 0) return;
  // One slot more than the maximum, because slot 0 is the start and the record's points follow
  // from slot 1.
  Point points[SYC_PHO_MAX_POINTS + 1];
  points[0] = Point{0, record.first(), record.second()};
  // Changes are summed into absolute values so that a step acts on the value at its point; the
  // changes are worked out again when writing back.
  for (int j = 1; j <= n; ++j)
    points[j] = Point{record.position(j - 1), static_cast<int16_t>(points[j - 1].first + record.first_change(j - 1)),
                      static_cast<int16_t>(points[j - 1].second + record.second_change(j - 1))};

  bool by_zero = false;
  // Steps beyond the last point have nothing to act on and are ignored.
  for (int k = 0; k < count && k <= n; ++k) {
    points[k].first = prosody_factor_apply(steps[k].factor[1], points[k].first, &by_zero);
    points[k].second = prosody_factor_apply(steps[k].factor[2], points[k].second, &by_zero);
    points[k].position = prosody_factor_apply(steps[k].factor[0], points[k].position, &by_zero);
  }
  // The flag is shared by all factors, so a record gives at most one division message.
  if (by_zero)
    report(env, "division par zero dans une modification prosodique de [%c%c] (valeur conservee) dans fichier:%s ligne:%d.\n",
           record, __LINE__);

  // Step 0 belongs to the start, so count steps cover count - 1 points. Three steps on five points
  // keep 2, six steps on two points keep 2, and a single step keeps none.
  const int kept = count - 1 < n ? count - 1 : n;
  record.set_first(points[0].first);
  record.set_second(points[0].second);
  for (int j = 1; j <= kept; ++j) {
    int position = points[j].position;
    if (position > 255) {
      report(env, "pb de debordement de duree d'un segment de [%c%c] dans fichier:%s ligne:%d.\n", record, __LINE__);
      position = 255;
    }
    // The difference is taken between the computed values, not the saturated ones, so a cut-off
    // excess is not made up later: values 100, 300, 310 are stored as changes 127 and 10, which
    // read back as 227 and 237.
    int change = points[j].first - points[j - 1].first;
    if (change > 127 || change < -128) {
      report(env, "pb de debordement de difference de pitch sur un segment de [%c%c] dans fichier:%s ligne:%d.\n",
             record, __LINE__);
      change = change > 127 ? 127 : -128;
    }
    record.set_position(j - 1, static_cast<uint8_t>(position));
    record.set_first_change(j - 1, static_cast<int8_t>(change));
    record.set_second_change(j - 1, static_cast<int16_t>(points[j].second - points[j - 1].second));
  }
  record.set_count(static_cast<int16_t>(kept));
}
