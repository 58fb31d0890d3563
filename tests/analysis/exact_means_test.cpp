// The printed means, per-star table and destruction shares against an exact rational computation of their own, over
// the chain's exact counts, eliminated in the reverse order of the states: the means as totals of the forward system
// (the variance by the law of total variance), each star's figures from the attempts expected at every state.
#include "engine/analysis/dyadic_interval.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/rational_value.h"
#include "engine/analysis/wide_int.h"
#include "goal_settings.h"

#include <gtest/gtest.h>
#include <boost/multiprecision/cpp_int.hpp>

#include <map>
#include <random>

namespace {

using Rational = boost::multiprecision::cpp_rational;
using Integer = boost::multiprecision::cpp_int;

Rational Chance(std::uint64_t count) {
    return Rational(Integer(count), Integer(1) << 60);
}

// A x = b for a sparse matrix with a nonzero diagonal, by elimination from the last row up: each step folds the
// last remaining unknown into the rows that use it. The multipliers are kept, so every right-hand side after the
// first costs only the substitutions.
class ReverseElimination {
public:
    explicit ReverseElimination(std::vector<std::map<std::size_t, Rational>> rows) : rows_(std::move(rows)) {
        const std::size_t n = rows_.size();
        steps_.resize(n);
        for (std::size_t k = n; k-- > 0;) {
            for (std::size_t i = 0; i < k; ++i) {
                const auto entry = rows_[i].find(k);
                if (entry == rows_[i].end()) continue;
                const Rational factor = entry->second / rows_[k].at(k);
                rows_[i].erase(entry);
                for (const auto& [j, value] : rows_[k]) {
                    if (j < k) rows_[i][j] -= factor * value;
                }
                steps_[k].emplace_back(i, factor);
            }
        }
    }

    std::vector<Rational> Solve(std::vector<Rational> b) const {
        const std::size_t n = b.size();
        for (std::size_t k = n; k-- > 0;) {
            for (const auto& [i, factor] : steps_[k]) b[i] -= factor * b[k];
        }
        std::vector<Rational> x(n);
        for (std::size_t k = 0; k < n; ++k) {
            Rational sum = b[k];
            for (const auto& [j, value] : rows_[k]) {
                if (j < k) sum -= value * x[j];
            }
            x[k] = sum / rows_[k].at(k);
        }
        return x;
    }

private:
    std::vector<std::map<std::size_t, Rational>> rows_;
    std::vector<std::vector<std::pair<std::size_t, Rational>>> steps_;
};

// I - Q, its transpose, or I - Q without the destructions.
enum class Form { Forward, Transposed, Clean };
ReverseElimination Matrix(const GoalChain& chain, Form form) {
    std::vector<std::map<std::size_t, Rational>> rows(chain.states.size());
    for (std::size_t i = 0; i < chain.states.size(); ++i) {
        const ChainState& s = chain.states[i];
        rows[i][i] += 1;
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0 || o->next == kTargetState) continue;
            if (o == &s.destruction && form == Form::Clean) continue;
            const auto j = static_cast<std::size_t>(o->next);
            (form == Form::Transposed ? rows[j][i] : rows[i][j]) -= Chance(o->count);
        }
    }
    return ReverseElimination(std::move(rows));
}

// The digits as printed: toward zero, to the nearest with ties to even, and the whole part of a square root.
std::uint64_t Truncated(const Rational& q) {
    return Integer(numerator(q) / denominator(q)).convert_to<std::uint64_t>();
}
std::uint64_t Nearest(const Rational& q, int decimals) {
    Rational scaled = q;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    const Integer whole = numerator(scaled) / denominator(scaled);
    const Rational rest = scaled - Rational(whole);
    const bool up = rest > Rational(1, 2) || (rest == Rational(1, 2) && bit_test(whole, 0));
    return (up ? whole + 1 : whole).convert_to<std::uint64_t>();
}
std::uint64_t SquareRootFloor(const Rational& q) {
    return Integer(sqrt(Integer(numerator(q) / denominator(q)))).convert_to<std::uint64_t>();
}

struct ExactFigures {
    std::uint64_t mesos = 0, deviation = 0, chanceTimes = 0, failures = 0, destructions = 0;
    std::vector<std::int32_t> stars;
    std::vector<std::uint64_t> starAttempts, starMesos, starChance;
    std::uint64_t shares[4] = {};
};

ExactFigures Exact(const SimSettings& settings) {
    const GoalChain chain = BuildGoalChain(settings);
    ExactFigures f;
    const std::size_t n = chain.states.size();
    if (n == 0) {
        f.shares[0] = 10000;
        return f;
    }
    const ReverseElimination a = Matrix(chain, Form::Forward);
    // The total over a goal of what each attempt adds: the start's component of A^-1 (per attempt).
    const auto total = [&](const auto& perAttempt) {
        std::vector<Rational> b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = perAttempt(chain.states[i]);
        return a.Solve(std::move(b))[0];
    };
    std::vector<Rational> charges(n);
    for (std::size_t i = 0; i < n; ++i) charges[i] = chain.states[i].charge;
    const std::vector<Rational> x = a.Solve(charges);
    f.mesos = Truncated(x[0]);
    // Law of total variance: each attempt adds the spread of what the next state still costs.
    std::vector<Rational> spread(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& s = chain.states[i];
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0) continue;
            const Rational next = o->next == kTargetState ? Rational(0) : x[static_cast<std::size_t>(o->next)];
            const Rational d = next - (x[i] - charges[i]);
            spread[i] += Chance(o->count) * d * d;
        }
    }
    f.deviation = SquareRootFloor(a.Solve(spread)[0]);
    f.chanceTimes = Nearest(total([](const ChainState& s) { return Rational(s.chanceTime ? 1 : 0); }), 6);
    f.failures = Nearest(total([](const ChainState& s) { return Chance(s.failure.count); }), 6);
    f.destructions = Nearest(total([](const ChainState& s) { return Chance(s.destruction.count); }), 6);

    // Per star, from the attempts expected at every state: from the start, and from the restart state.
    const ReverseElimination transposed = Matrix(chain, Form::Transposed);
    const auto visitsFrom = [&](std::size_t from) {
        std::vector<Rational> unit(n, Rational(0));
        unit[from] = 1;
        return transposed.Solve(std::move(unit));
    };
    const std::vector<Rational> visits = visitsFrom(0);
    const std::vector<Rational> fromRestart =
        chain.restartState >= 0 ? visitsFrom(static_cast<std::size_t>(chain.restartState)) : std::vector<Rational>();
    for (const ChainState& s : chain.states) {
        if (std::find(f.stars.begin(), f.stars.end(), s.star) == f.stars.end()) f.stars.push_back(s.star);
    }
    std::sort(f.stars.begin(), f.stars.end());
    for (const std::int32_t star : f.stars) {
        Rational attempts = 0, mesos = 0, destructions = 0, destructionsAgain = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const ChainState& s = chain.states[i];
            if (s.star != star) continue;
            attempts += visits[i];
            mesos += visits[i] * s.charge;
            destructions += visits[i] * Chance(s.destruction.count);
            if (!fromRestart.empty()) destructionsAgain += fromRestart[i] * Chance(s.destruction.count);
        }
        f.starAttempts.push_back(Nearest(attempts, 3));
        f.starMesos.push_back(Truncated(mesos));
        f.starChance.push_back(Nearest(100 * destructions / (1 + destructionsAgain), 2));
    }

    std::vector<Rational> finishes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& s = chain.states[i];
        for (const ChainOutcome* o : {&s.success, &s.failure}) {
            if (o->next == kTargetState) finishes[i] += Chance(o->count);
        }
    }
    const std::vector<Rational> clean = Matrix(chain, Form::Clean).Solve(finishes);
    const Rational first = clean[0];
    const Rational again = chain.restartState >= 0 ? clean[static_cast<std::size_t>(chain.restartState)] : 1;
    const Rational shares[4] = {first, (1 - first) * again, (1 - first) * (1 - again) * again,
                                (1 - first) * (1 - again) * (1 - again)};
    for (int k = 0; k < 4; ++k) f.shares[k] = Nearest(100 * shares[k], 2);
    return f;
}

SimSettings Event100(SimSettings s) {
    s.event100 = true;
    return s;
}

TEST(ExactMeans, EveryPrintedDigitIsTheExactRationalOne) {
    const GoalCase cases[] = {
        {"0 to 25, no star catch: a million restarts", Goal(ItemKind::Normal, 150, 0, 25, 0.0)},
        {"0 to 25, star catch 4.5", Goal(ItemKind::Normal, 150, 0, 25, 4.5)},
        {"12 to 25, no star catch", Goal(ItemKind::Normal, 150, 12, 25, 0.0)},
        {"12 to 25, star catch 4.5", Goal(ItemKind::Normal, 150, 12, 25, 4.5)},
        {"12 to 25 with the guard from 12 and every discount", With(Goal(ItemKind::Normal, 200, 12, 25, 4.5),
                                                                    [](SimSettings& s) {
                                                                        s.firstGuardedStar = 12;
                                                                        s.eventDiscount = 30;
                                                                        s.mvpDiscount = 10;
                                                                        s.pcRoomDiscount = 5;
                                                                    })},
        {"the 100% event, 0 to 25", Event100(Goal(ItemKind::Normal, 150, 0, 25, 4.5))},
        {"the 100% event, 0 to 16: star 15 is passed exactly once", Event100(Goal(ItemKind::Normal, 150, 0, 16, 0.0))},
        {"superior 0 to 15, no star catch", Goal(ItemKind::Superior, 150, 0, 15, 0.0)},
        {"certain: the 100% event from 15 to 16, exactly 30,087,200 mesos",
         Event100(Goal(ItemKind::Normal, 150, 15, 16, 4.5))},
        {"superior 0 to 1: exactly 2 attempts", Goal(ItemKind::Superior, 150, 0, 1, 0.0)},
        {"start equals target", Goal(ItemKind::Normal, 150, 17, 17, 4.5)},
        {"21 to 22, no star catch: star 20's destruction chance 30.625% and 7.4e-15 more",
         Goal(ItemKind::Normal, 150, 21, 22, 0.0)},
        {"21 to 22 at level 200, no star catch", Goal(ItemKind::Normal, 200, 21, 22, 0.0)},
        {"superior 7 to 8, star catch 10: 0.1388475 destructions less 4.0e-20",
         Goal(ItemKind::Superior, 10, 7, 8, 10.0)},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ExactFigures exact = Exact(c.settings);
        const GoalAnalysis a = AnalyzeGoal(c.settings);
        ASSERT_FALSE(a.neverEnds);
        const PrintedMeans& m = a.printedMeans;
        EXPECT_EQ(m.mesos, (ExactDecimal{exact.mesos, 0}));
        EXPECT_EQ(m.mesosStdDev, (ExactDecimal{exact.deviation, 0}));
        EXPECT_EQ(m.chanceTimes, (ExactDecimal{exact.chanceTimes, 6}));
        EXPECT_EQ(m.failures, (ExactDecimal{exact.failures, 6}));
        EXPECT_EQ(m.destructions, (ExactDecimal{exact.destructions, 6}));
        ASSERT_EQ(a.perStar.size(), exact.stars.size());
        for (std::size_t k = 0; k < exact.stars.size(); ++k) {
            SCOPED_TRACE(exact.stars[k]);
            const StarFigures& star = a.perStar[k];
            EXPECT_EQ(star.star, exact.stars[k]);
            EXPECT_EQ(star.printedAttempts, (ExactDecimal{exact.starAttempts[k], 3}));
            EXPECT_EQ(star.printedMesos, (ExactDecimal{exact.starMesos[k], 0}));
            EXPECT_EQ(star.printedDestructionChance, (ExactDecimal{exact.starChance[k], 2}));
        }
        for (std::size_t d = 0; d < 4; ++d) {
            EXPECT_EQ(a.printedDestructionShares[d], (ExactDecimal{exact.shares[d], 2})) << d << " destructions";
        }
    }
    // A figure a hair from a printed boundary (the last three goals) is decided by the bounded solutions, refined to
    // their grids, without the rational solve.
    for (std::size_t k = std::size(cases) - 3; k < std::size(cases); ++k) {
        EXPECT_EQ(AnalyzeGoal(cases[k].settings).undecidedFigures, 0) << cases[k].name;
    }
    // The figures the issue quoted, from the roll's own counts: 0 to 25 without star catch.
    const GoalAnalysis deep = AnalyzeGoal(cases[0].settings);
    EXPECT_EQ(deep.printedMeans.mesos.units, 1'675'035'301'176'392u);
    EXPECT_EQ(deep.printedMeans.chanceTimes.units, 11'585'129'806'921u);
    EXPECT_EQ(deep.printedMeans.destructions.units, 931'482'605'824u);
    EXPECT_EQ(AnalyzeGoal(cases[8].settings).printedMeans.mesos.units, 30'087'200u);
}

// A figure is decided from its interval only when every value in it prints the same; an interval that holds a
// printed boundary (an exact whole number, a tie, a perfect square, zero) is left to the exact value, which decides.
TEST(ExactMeans, AnIntervalOnAPrintedBoundaryLeavesTheFigureToTheExactValue) {
    const int s = DyadicInterval::kScale;
    const auto around = [s](std::int64_t whole, std::int64_t num, int shift, std::int64_t error) {
        // (whole + num / 2^shift) within error / 2^64.
        const WideInt value = WideInt(whole).ShiftedLeft(s) + WideInt(num).ShiftedLeft(s - shift);
        return DyadicInterval::Around(value, WideInt(error), s);
    };
    struct Case {
        const char* what;
        DyadicInterval interval;
        RationalValue exact;
        DecimalForm form;
        std::optional<std::uint64_t> decided;  // by the interval
        std::uint64_t printed;                 // by the exact value
    };
    const DecimalForm whole{DecimalRounding::TowardZero, 0}, percent{DecimalRounding::NearestEven, 2},
        root{DecimalRounding::SquareRootFloor, 0};
    const Case cases[] = {
        {"an exact whole number, known exactly", around(30087200, 0, 0, 0), RationalValue::Whole(30087200), whole,
         30087200, 30087200},
        {"an exact whole number within a bound", around(30087200, 0, 0, 1), RationalValue::Whole(30087200), whole,
         std::nullopt, 30087200},
        {"just below a whole number", around(30087199, 3, 2, 1 << 20), RationalValue::Whole(30087199), whole, 30087199,
         30087199},
        {"a tie to the even digit, known exactly",
         around(0, 1, 3, 0),
         RationalValue(Rational(1, 8)),
         {DecimalRounding::NearestEven, 2},
         12,
         12},
        {"a tie within a bound",
         around(0, 3, 3, 1),
         RationalValue(Rational(3, 8)),
         {DecimalRounding::NearestEven, 2},
         std::nullopt,
         38},
        {"a share as a percent", around(0, 5, 3, 1 << 10).TimesWhole(100),
         RationalValue(Rational(5, 8)).TimesWhole(100), percent, 6250, 6250},
        {"a quotient 2^-100 / 160 above a tie, from exact ends",
         around(49, 1, 100, 0).DividedBy(DyadicInterval::Whole(160)).TimesWhole(100),
         RationalValue(Rational((Integer(49) << 100) + 1, Integer(160) << 100)).TimesWhole(100), percent, 3063, 3063},
        {"a perfect square within a bound", around(4, 0, 0, 1), RationalValue::Whole(4), root, std::nullopt, 2},
        {"a variance of zero within a bound", around(0, 0, 0, 1).AtLeast(0), RationalValue::Whole(0), root, 0, 0},
        {"a share of zero within a bound", around(0, 0, 0, 1).Within(0, 1).TimesWhole(100), RationalValue::Whole(0),
         percent, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ExactDecimal> fromInterval = c.interval.Printed(c.form);
        ASSERT_EQ(fromInterval.has_value(), c.decided.has_value());
        if (c.decided) {
            EXPECT_EQ(fromInterval->units, *c.decided);
        }
        EXPECT_EQ(c.exact.Printed(c.form)->units, c.printed);
    }
}

// The fixed-point residuals rest on WideInt's arithmetic: every operation against big integers.
// A WideInt's value from its bits: 64 at a time, from the top.
Integer Big(const WideInt& w) {
    const bool negative = w.IsNegative();
    WideInt m = w.Abs();
    Integer value = 0;
    for (int word = WideInt::kWords - 1; word >= 0; --word) {
        value <<= 64;
        value += Integer(m.FloorShiftedRight(64 * word).LowWord());
    }
    return negative ? Integer(-value) : value;
}

TEST(ExactMeans, WideIntegersAgreeWithBigIntegers) {
    std::mt19937_64 random(7);
    const auto& big = Big;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        // At most `bits` bits, of either sign.
        const auto randomWide = [&](int bits) {
            WideInt w = WideInt::FromUnsigned(random());
            for (int word = 1; word < 3; ++word) w = w.ShiftedLeft(64) + WideInt::FromUnsigned(random());
            w = w.FloorShiftedRight(192 - bits + static_cast<int>(random() % 64));
            return random() % 2 == 0 ? -w : w;
        };
        const WideInt a = randomWide(180), b = randomWide(150);
        const std::uint64_t count = random() >> 3;
        const int shift = static_cast<int>(random() % 100);
        EXPECT_EQ(big(a + b), big(a) + big(b));
        EXPECT_EQ(big(a - b), big(a) - big(b));
        EXPECT_EQ(big(a * b), big(a) * big(b));
        EXPECT_EQ(big(a.TimesUnsigned(count)), big(a) * count);
        // Products and floor and ceiling of quotients by a power of two.
        const Integer power = Integer(1) << shift;
        EXPECT_EQ(big(a.ShiftedLeft(shift)), big(a) * power);
        Integer floor = big(a) / power;
        if (big(a) < 0 && floor * power != big(a)) floor -= 1;
        EXPECT_EQ(big(a.FloorShiftedRight(shift)), floor);
        EXPECT_EQ(big(a.CeilShiftedRight(shift)), floor * power == big(a) ? floor : floor + 1);
        EXPECT_EQ(a < b, big(a) < big(b));
        EXPECT_EQ(a.BitWidth(), big(a) == 0 ? 0 : static_cast<int>(msb(abs(big(a)))) + 1);
        // A double is taken exactly, scaled by a power of two and rounded down.
        const double m = static_cast<double>(static_cast<std::int64_t>(random()));  // a whole number
        const double d = std::ldexp(m, -40);
        EXPECT_EQ(big(WideInt::FloorOfScaled(d, 70)), Integer(m) << 30);
        Integer scaledDown = Integer(m) / (Integer(1) << 20);
        if (m < 0 && scaledDown * (Integer(1) << 20) != Integer(m)) scaledDown -= 1;
        EXPECT_EQ(big(WideInt::FloorOfScaled(d, 20)), scaledDown);
        EXPECT_LE(a.LowerDouble(100), a.ToDouble(100));
        EXPECT_GE(a.UpperDouble(100), a.ToDouble(100));
    }
}

// A quotient of intervals is exact on the grid (its ends the floor and ceiling of the exact quotients), and a product
// of factors too wide for the arithmetic still holds the exact product, a few grid units wider: against big integers.
TEST(ExactMeans, IntervalQuotientsAndWideProductsAgainstBigIntegers) {
    std::mt19937_64 random(11);
    const int s = DyadicInterval::kScale;
    const Integer unit = Integer(1) << s;
    // An exact value: a whole part of up to `bits` bits and a fraction on the grid.
    const auto exactly = [&](int bits) {
        const WideInt whole = WideInt::FromUnsigned(random() >> (64 - bits));
        const WideInt fraction = WideInt::FromUnsigned(random()).ShiftedLeft(64) + WideInt::FromUnsigned(random());
        const WideInt value = whole.ShiftedLeft(s) + fraction.FloorShiftedRight(128 - s);
        return DyadicInterval::Around(value, WideInt(), s);
    };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        // A destruction share over one plus the destructions expected again: small over a little above one.
        const DyadicInterval n = exactly(static_cast<int>(random() % 20) + 1);
        const DyadicInterval d = exactly(static_cast<int>(random() % 40) + 1) + DyadicInterval::Whole(1);
        const DyadicInterval q = n.DividedBy(d);
        const Integer top = Big(n.Low()) * unit, bottom = Big(d.Low());
        const Integer floor = top / bottom;
        EXPECT_EQ(Big(q.Low()), floor);
        EXPECT_EQ(Big(q.High()), floor * bottom == top ? floor : floor + 1);

        // A mean of mesos near 2^62, squared: the factors take 380 bits before the product drops their lowest.
        const DyadicInterval a = exactly(62), b = exactly(62);
        const DyadicInterval p = a * b;
        const Integer exact = Big(a.Low()) * Big(b.Low());  // at the scale 2^(2 s)
        EXPECT_LE(Big(p.Low()) * unit, exact);
        EXPECT_GE(Big(p.High()) * unit, exact);
        EXPECT_LE(Big(p.High()) - Big(p.Low()), Integer(1) << 72);  // 2^-56 of a unit: far below a printed digit
    }
}

}  // namespace
