#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "solver/residue_sieve.h"

namespace quelbrin {

// How many escalation primes one search may draw at most.
inline constexpr int kMaxEscalationPrimes = 8;

// Sieves modulo primes drawn at random from [256, 1024), for the candidates
// that the fixed small primes cannot thin out.
//
// Appends to `sieves` one sieve per drawn prime until at most `target`
// candidates are expected to pass all of them or kMaxEscalationPrimes have
// been drawn, and updates `expected` (the expected number of passing
// candidates) with each drawn prime's pass rate. Draws no prime that divides
// `lead`, the leading coefficient's magnitude. Returns false as soon as a
// drawn prime has no root at all, which proves that there is no rational
// root. A `seed` of 0 draws from the system's entropy, so that no input can
// know the primes in advance; any other seed makes the draw repeatable.
bool Escalate(std::span<const std::int32_t> coefficients, std::uint64_t lead, double target,
              std::uint64_t seed, double& expected, std::vector<ResidueSieve>& sieves);

}  // namespace quelbrin
