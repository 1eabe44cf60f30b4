// The styles part ("xl/styles.xml"): only what the shown text depends on, the
// number format of each cell format.
#include <unordered_map>

#include "core/workbook/NumberFormat.h"
#include "core/workbook/xlsx/XlsxCommon.h"
#include "core/workbook/xlsx/XlsxParts.h"

namespace veldra::xlsx {

namespace {
constexpr long long kMaxFormatId = 0x7fffffff;
}

CellFormatCodes ParseCellFormatCodes(std::string& xml, const std::string& name,
                                     std::string_view partName, MemoryBudget& budget) {
  pugi::xml_document doc;
  LoadXmlPart(doc, xml, name, partName);
  const pugi::xml_node root = doc.document_element();
  if (!HasLocalName(root, "styleSheet"))
    ThrowDamaged(name, "the part '" + std::string(partName) + "' holds no styles");

  // Format codes the workbook defines; they take precedence over the built-in
  // ones. Each is kept once and the cell formats refer to it: thousands of
  // cell formats may name one long code. See docs/decisions.md, "Number
  // formats kept once".
  CellFormatCodes out;
  std::unordered_map<long long, std::uint32_t> codeOfId;  // by numFmtId
  const pugi::xml_node numFmts = FirstChild(root, "numFmts");
  for (pugi::xml_node fmt = numFmts.first_child(); fmt; fmt = fmt.next_sibling()) {
    if (!HasLocalName(fmt, "numFmt")) continue;
    long long id = 0;
    const pugi::xml_attribute code = FindAttribute(fmt, "formatCode");
    if (!code || !ParseUnsigned(FindAttribute(fmt, "numFmtId").value(), kMaxFormatId, id)) continue;
    std::string text = code.value();
    budget.ChargeFormatCode(text.size());
    std::uint32_t index = 0;  // General: an empty code shows as General
    if (!text.empty()) {
      index = static_cast<std::uint32_t>(out.codes.size());
      out.codes.push_back(std::move(text));
    }
    codeOfId[id] = index;  // a later numFmt of the same id wins
  }

  const pugi::xml_node cellXfs = FirstChild(root, "cellXfs");
  for (pugi::xml_node xf = cellXfs.first_child(); xf; xf = xf.next_sibling()) {
    if (!HasLocalName(xf, "xf")) continue;
    long long id = 0;
    std::uint32_t index = 0;  // General
    if (ParseUnsigned(FindAttribute(xf, "numFmtId").value(), kMaxFormatId, id)) {
      if (const auto it = codeOfId.find(id); it != codeOfId.end()) {
        index = it->second;
      } else if (const std::string_view builtin = BuiltinFormatCode(static_cast<int>(id));
                 !builtin.empty()) {
        // Built-in codes are short; each id gets its code once.
        index = static_cast<std::uint32_t>(out.codes.size());
        out.codes.emplace_back(builtin);
        codeOfId.emplace(id, index);
      }
    }
    out.codeOfXf.push_back(index);
  }
  return out;
}

}  // namespace veldra::xlsx
