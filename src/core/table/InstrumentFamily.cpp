#include "core/table/InstrumentFamily.h"

namespace veldra {

namespace {

RowClass CfxClass(const std::string&, const std::string& content) { return CfxRowClass(content); }
RowClass AbClass(const std::string& sample, const std::string& task) {
  return AbRowClass(sample + task);
}

constexpr InstrumentFamilyTable kCfx96{
    InstrumentFamily::Cfx96,
    {{{"FAM", "RdRp", kColRdRp, 0}, {"HEX", "E", kColE, 1}, {"Cy5", "IC", kColIc, 2}}},
    2,
    "",
    "",
    {/*well*/ 2, /*sample*/ 5, /*dye*/ 3, /*target*/ -1, /*content*/ 4, /*cq*/ 6},
    1,
    true,
    CfxClass,
    {"RdRp(FAM)", "E(HEX)", "IC(CY5)"},
};

constexpr InstrumentFamilyTable kAb7500{
    InstrumentFamily::Ab7500,
    {{{"FAM", "RdRp", kColRdRp, 0}, {"JOE", "E", kColE, 1}, {"CY5", "IC", kColIc, 2}}},
    0,
    "Results",
    "Amplification Data",
    {/*well*/ 1, /*sample*/ 2, /*dye*/ 5, /*target*/ 3, /*content*/ 4, /*cq*/ 7},
    9,
    false,
    AbClass,
    {"RdRp", "E", "IC"},
};

}  // namespace

InstrumentFamily InstrumentFamilyOf(int index) {
  return index == kInstrumentCfx96 ? InstrumentFamily::Cfx96 : InstrumentFamily::Ab7500;
}

SelectedInstrument SelectInstrument(int index) { return {index, InstrumentFamilyOf(index)}; }

const InstrumentFamilyTable& FamilyTable(InstrumentFamily family) {
  return family == InstrumentFamily::Cfx96 ? kCfx96 : kAb7500;
}

}  // namespace veldra
