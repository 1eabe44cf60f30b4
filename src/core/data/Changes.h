#pragma once

#include <cstdint>

namespace veldra {

// What an operation changed in the window's data, so that the window updates
// just those views. Operations return the changes they made; a caller that
// runs several operations joins their changes with |.
enum class Change : std::uint32_t {
  ResultList = 1u << 0,         // gdIf: cells or rows
  Counters = 1u << 1,           // the Positive and Negative counters
  ResultListCurrent = 1u << 2,  // the result list's current row or selection
  PlateMap = 1u << 3,           // gdHole: wells, colours or outline
  RawRows = 1u << 4,            // gdRaw
  Curves = 1u << 5,             // the chart's series or axes
  ResultSetList = 1u << 6,      // gdList
  Workbooks = 1u << 7,          // gdWbFlex, gdGXls, gdBook2, gdXls1
  ReferenceTable = 1u << 8,     // gdTemp, gdRefer
  MessageLine = 1u << 9,
  Instrument = 1u << 10,
  ExperimentFileName = 1u << 11,
};

class Changes {
 public:
  constexpr Changes() = default;
  constexpr Changes(Change c) : bits_(static_cast<std::uint32_t>(c)) {}  // NOLINT: one change

  constexpr bool Has(Change c) const { return (bits_ & static_cast<std::uint32_t>(c)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr Changes& operator|=(Changes other) {
    bits_ |= other.bits_;
    return *this;
  }
  friend constexpr Changes operator|(Changes a, Changes b) { return a |= b; }
  friend constexpr bool operator==(Changes, Changes) = default;

 private:
  std::uint32_t bits_ = 0;
};

constexpr Changes operator|(Change a, Change b) {
  return Changes(a) | Changes(b);
}

}  // namespace veldra
