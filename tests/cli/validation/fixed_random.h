// Random numbers that are the same on every platform: formed here from the raw output of
// std::mt19937, which the language standard fixes (its distributions it does not).
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace quilmar::validation {

// Uniform in [low, high).
inline double Uniform(std::mt19937& engine, double low, double high) {
  return low + (high - low) * (static_cast<double>(engine()) / 4294967296.0);
}

// Uniform in the logarithm: as many draws between 50 and 500 as between 500 and 5000.
inline double LogUniform(std::mt19937& engine, double low, double high) {
  return std::exp(Uniform(engine, std::log(low), std::log(high)));
}

// A whole number from low to high, both included.
inline int32_t UniformInteger(std::mt19937& engine, int32_t low, int32_t high) {
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(high) - low + 1);
  return static_cast<int32_t>(low + static_cast<int64_t>(engine() % span));
}

// True with the given chance.
inline bool Chance(std::mt19937& engine, double chance) { return Uniform(engine, 0, 1) < chance; }

// A unit normal number by the Box-Muller transform.
inline double UnitNormal(std::mt19937& engine) {
  const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967297.0;  // never 0
  const double u2 = static_cast<double>(engine()) / 4294967296.0;
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

}  // namespace quilmar::validation
