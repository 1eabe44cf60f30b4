#include "core/table/AssayCheck.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/text/AsciiCase.h"

namespace veldra {

namespace {

// At most this many names are listed in a phrase; the rest is "...".
constexpr std::size_t kNamesListed = 4;

void AddName(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::string JoinNames(const std::vector<std::string>& names, const char* separator = ", ") {
  std::string s;
  for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i) {
    if (i > 0) s += separator;
    s += names[i];
  }
  if (names.size() > kNamesListed) s += ", ...";
  return s;
}

// "FAM, HEX, Cy5" and "FAM, HEX and Cy5".
std::string AssayDyes(const InstrumentFamilyTable& table, bool sentence) {
  const auto& t = table.targets;
  return std::string(t[0].dye) + ", " + t[1].dye + (sentence ? " and " : ", ") + t[2].dye;
}

// The words of a target name: its runs of ASCII letters and digits.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool NamesTarget(const std::string& name, const TargetSlot& slot) {
  for (const std::string& word : Words(name)) {
    if (EqualsIgnoreAsciiCase(word, slot.target)) return true;
    if (slot.series == 2 && EqualsIgnoreAsciiCase(word, "Internal")) return true;
  }
  return false;
}

std::string Trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool IsCtHeader(const std::string& h) {
  if (h == "Ct" || h == "CT" || h == "Cq") return true;
  // "Cт": the instrument writes a Cyrillic т, whatever the narrow encoding
  // makes of it (two bytes in UTF-8 and in code page 949).
  if (h.size() < 2 || h.size() > 3 || h[0] != 'C') return false;
  return std::all_of(h.begin() + 1, h.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string AssayCheck::Headline() const {
  if (problems.empty()) return {};
  std::string s = kMsgNotThisAssay;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i > 0) s += "; ";
    s += problems[i].brief;
  }
  return s + " - verdicts do not apply";
}

std::vector<std::string> AssayCheck::Sentences() const {
  std::vector<std::string> s;
  for (const AssayProblem& p : problems) s.push_back(p.sentence);
  return s;
}

bool IsPlateWell(const std::string& well) {
  if (well.size() < 2 || well.size() > 3 || well[0] < 'A' || well[0] > 'H') return false;
  int column = 0;
  for (std::size_t i = 1; i < well.size(); ++i) {
    if (well[i] < '0' || well[i] > '9') return false;
    column = column * 10 + (well[i] - '0');
  }
  return column >= 1 && column <= 12;
}

int FindHeaderColumn(const TextGrid& grid, int row, const std::string& header) {
  for (int c = 0; c < grid.ColCount(); ++c)
    if (grid.Cell(c, row) == header) return c;
  return -1;
}

AssayCheck CheckAssay(InstrumentFamily family, const std::vector<AssayRecord>& records,
                      std::vector<AssayProblem> layout) {
  const InstrumentFamilyTable& table = FamilyTable(family);
  AssayCheck check;
  check.checked = true;
  check.problems = std::move(layout);

  // Dyes by well, in export order.
  std::vector<std::string> wells;
  std::map<std::string, std::vector<std::string>> dyesOf;
  std::vector<std::string> offPlate, mismatchedTargets;
  std::array<bool, 3> dyeSeen{};
  for (const AssayRecord& r : records) {
    if (Trimmed(r.well).empty()) continue;
    if (dyesOf.find(r.well) == dyesOf.end()) {
      wells.push_back(r.well);
      if (!IsPlateWell(r.well)) offPlate.push_back(r.well);
    }
    auto& dyes = dyesOf[r.well];
    if (!Trimmed(r.dye).empty()) AddName(dyes, r.dye);
    for (int t = 0; t < 3; ++t) {
      const TargetSlot& slot = table.targets[static_cast<std::size_t>(t)];
      if (r.dye != slot.dye) continue;
      dyeSeen[static_cast<std::size_t>(t)] = true;
      if (!Trimmed(r.target).empty() && !NamesTarget(r.target, slot))
        AddName(mismatchedTargets, Trimmed(r.target) + " on " + slot.dye);
    }
  }
  if (wells.empty()) return check;

  std::vector<std::string> foreign, missing;
  for (const std::string& well : wells) {
    const auto& dyes = dyesOf[well];
    const auto has = [&](const TargetSlot& s) {
      return std::find(dyes.begin(), dyes.end(), s.dye) != dyes.end();
    };
    const bool whole = std::all_of(table.targets.begin(), table.targets.end(), has);
    if (whole) continue;
    for (const std::string& dye : dyes) {
      const bool assay = std::any_of(table.targets.begin(), table.targets.end(),
                                     [&](const TargetSlot& s) { return dye == s.dye; });
      if (!assay) AddName(foreign, dye);
    }
  }
  for (std::size_t t = 0; t < table.targets.size(); ++t)
    if (!dyeSeen[t]) missing.push_back(table.targets[t].dye);

  if (!foreign.empty() || !missing.empty()) {
    AssayProblem p;
    if (!foreign.empty()) {
      p.brief = (foreign.size() == 1 ? "dye " : "dyes ") + JoinNames(foreign);
      p.sentence = std::string(foreign.size() == 1 ? "The export's dye " : "The export's dyes ") +
                   JoinNames(foreign) + (foreign.size() == 1 ? " is" : " are") + " not the assay's";
    } else {
      p.brief = "no " + JoinNames(missing) + " records";
      p.sentence = "No record carries the dye " + JoinNames(missing, " or ");
    }
    p.brief += "; expected " + AssayDyes(table, false);
    p.sentence += ": the assay reads " + AssayDyes(table, true) + ".";
    check.problems.push_back(std::move(p));
  }
  if (!mismatchedTargets.empty()) {
    const bool one = mismatchedTargets.size() == 1;
    const auto& t = table.targets;
    check.problems.push_back({(one ? "target " : "targets ") + JoinNames(mismatchedTargets),
                              std::string(one ? "The target " : "The targets ") +
                                  JoinNames(mismatchedTargets) + (one ? " is" : " are") +
                                  " not the assay's: it has " + t[0].target + " on " + t[0].dye +
                                  ", " + t[1].target + " on " + t[1].dye + " and " + t[2].target +
                                  " on " + t[2].dye + "."});
  }
  if (!offPlate.empty()) {
    const std::string n = std::to_string(offPlate.size());
    const bool one = offPlate.size() == 1;
    check.problems.push_back({(one ? "well " : "wells ") + JoinNames(offPlate) + " beyond H12",
                              n + (one ? " well is" : " wells are") +
                                  " not on the 96-well plate A1 to H12 (" + JoinNames(offPlate) +
                                  ")."});
  }
  return check;
}

std::optional<AssayProblem> CheckAbResultsLayout(const TextGrid& grid, int headerRow) {
  if (headerRow < 1 || FindHeaderColumn(grid, headerRow, "Well") < 0) return std::nullopt;
  const RecordColumns& cols = FamilyTable(InstrumentFamily::Ab7500).recordColumns;
  const std::array<std::pair<int, const char*>, 6> expected = {{{cols.well, "Well"},
                                                                {cols.sample, "Sample Name"},
                                                                {cols.target, "Target Name"},
                                                                {cols.content, "Task"},
                                                                {cols.dye, "Reporter"},
                                                                {cols.cq, "Ct"}}};
  for (const auto& [col, header] : expected) {
    const std::string& shown = grid.Cell(col, headerRow);
    const bool ok = col == cols.cq ? IsCtHeader(shown) : shown == header;
    if (ok) continue;
    const std::string letter(1, static_cast<char>('A' + col - 1));
    return AssayProblem{"columns not the AB 7500's",
                        "The Results sheet is not laid out as the AB 7500 writes it: column " +
                            letter + " is \"" + shown + "\", where the viewer reads the " +
                            (col == cols.cq ? std::string("Ct") : std::string(header)) + "."};
  }
  return std::nullopt;
}

}  // namespace veldra
