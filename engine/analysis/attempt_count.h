#pragma once

#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <vector>

// When every attempt of a goal costs the same (a superior item's do), the mesos a sample spends are that charge times
// its attempts, and the distribution of its attempts follows from powers of the chain's transition matrix Q among
// the states: the share still unfinished after k attempts is the mass left in e_start Q^k. Q^(2^j) by repeated
// squaring reaches any k in some sixty products, so a share or a percentile takes microseconds even for goals of
// billions of attempts, which no pass over the amounts could cover.
//
// Every product is of matrices and vectors without a negative entry, so each rounds every entry by at most
// gamma_n = n u / (1 - n u) of itself (u the unit roundoff); the chances of the chain are within u of the rules'.
// A mass computed from k attempts is therefore within a factor exp(k (u + gamma_n) + a few gamma_n) of the true
// one, which every answer turns into its bracket.
class AttemptCountDistribution {
public:
    AttemptCountDistribution() = default;
    // The chain must have states, and the goal must end.
    explicit AttemptCountDistribution(const GoalChain& chain);

    // The share of samples that finish within `attempts` attempts: [low, high].
    struct Share {
        double low = 0.0;
        double high = 1.0;
    };
    Share FinishedWithin(std::uint64_t attempts) const;

    // The fewest attempts within which at least `share` of the samples finish lies in [low, high]; bounded is false
    // when it lies past Reach() (high is then Reach()).
    struct Attempts {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool bounded = true;
    };
    Attempts Percentile(double share) const;

    // How many attempts the powers reach, and the most of the samples that may not have finished within them.
    std::uint64_t Reach() const { return std::uint64_t{1} << (powers_.empty() ? 0 : powers_.size() - 1); }
    double UnfinishedAtReach() const { return unfinishedAtReach_; }

private:
    using Vector = std::vector<double>;
    Vector Times(const Vector& v, std::size_t power) const;  // v Q^(2^power)
    double Spread(std::uint64_t attempts) const;             // the relative error of a mass after that many
    Share FinishedFrom(const Vector& left, std::uint64_t attempts) const;

    std::size_t n_ = 0;
    // When the chain has no loop, every sample finishes within this many attempts (its longest way), exactly; else 0.
    std::uint64_t certainWithin_ = 0;
    // No sample finishes in fewer attempts than the shortest way to the target.
    std::uint64_t fewest_ = 0;
    std::vector<Vector> powers_;  // Q^(2^j), row-major
    Vector start_;
    double perAttempt_ = 0.0;  // u + gamma_n
    double perProduct_ = 0.0;  // gamma_n
    double unfinishedAtReach_ = 1.0;
};
