#pragma once

// Reads the constructed equations of tests/data/ (sieve_blind.txt,
// fake_roots.txt), for the tests and the benchmarks.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelbrin::fixtures {

struct FixtureEquation {
  std::vector<std::int32_t> coefficients;  // index i: coefficient of x^i
  std::string roots_line;                  // from its "# roots: " line: "p/q ...", or empty
};

// The equations of the fixture file at `path`, in file order; throws when the
// file cannot be read or a line is malformed.
inline std::vector<FixtureEquation> ReadFixtureEquations(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<FixtureEquation> equations;
  std::string planted, line;
  const std::string roots_tag = "# roots: ";
  while (std::getline(in, line)) {
    if (line.rfind(roots_tag, 0) == 0) planted = line.substr(roots_tag.size());
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int degree = 0;
    fields >> degree;
    FixtureEquation equation{std::vector<std::int32_t>(static_cast<std::size_t>(degree) + 1),
                             planted};
    for (std::size_t i = equation.coefficients.size(); i-- > 0;) fields >> equation.coefficients[i];
    if (!fields || degree < 1) throw std::runtime_error("malformed line in " + path);
    equations.push_back(std::move(equation));
    planted.clear();
  }
  return equations;
}

}  // namespace quelbrin::fixtures
