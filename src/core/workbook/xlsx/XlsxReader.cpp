// Reads an .xlsx workbook into text grids: the package relationships lead to
// the workbook part, its relationships to the sheets, the shared strings and
// the styles; each sheet becomes the grid of the texts the spreadsheet program
// shows.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookFileBytes.h"
#include "core/workbook/xlsx/XlsxCommon.h"
#include "core/workbook/xlsx/XlsxParts.h"
#include "core/workbook/xlsx/ZipPackage.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace xlsx {

namespace {

// The slash stays on the result so that a file name can be appended directly: "xl/workbook.xml"
// gives "xl/", and a part at the root gives an empty string.
std::string FolderOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The part the workbook's relationships name for kind, or fallback when they
// name none that exists. Empty when neither exists.
std::string FindRelatedPart(const ZipPackage& package, const std::vector<Relationship>& rels,
                            std::string_view kind, const std::string& fallback) {
  // A relationship of the right kind whose target is not in the package is passed over, so a later
  // one or the fallback can still serve.
  for (const Relationship& rel : rels)
    if (IsRelationshipType(rel.type, kind) && package.HasPart(rel.target)) return rel.target;
  return package.HasPart(fallback) ? fallback : std::string();
}

// Shared strings and styles are read before the sheets because the context handed to
// ParseWorksheet refers to both. The package keeps a running total of unpacked bytes, so each
// ReadPart here leaves less for the next.
Workbook ReadPackage(ZipPackage& package, const Limits& limits) {
  const std::string& name = package.File();

  // The workbook part, as the package relationships name it.
  std::string workbookPart;
  // A package without this part is still tried: workbookPart stays empty and the usual names below
  // are looked up.
  if (std::optional<std::string> rels = package.ReadPart("_rels/.rels")) {
    for (const Relationship& rel : ParseRelationships(*rels, "", name, "_rels/.rels")) {
      if (IsRelationshipType(rel.type, "officeDocument") && package.HasPart(rel.target)) {
        workbookPart = rel.target;
        break;
      }
    }
  }
  // The binary name is looked for first, so such a workbook reaches its own message below. A ZIP
  // with neither name is some other kind of file.
  if (workbookPart.empty()) {
    if (package.HasPart("xl/workbook.bin"))
      workbookPart = "xl/workbook.bin";
    else if (!package.HasPart("xl/workbook.xml"))
      ThrowNotWorkbook(name);
    else
      workbookPart = "xl/workbook.xml";
  }
  // A binary workbook keeps its parts as records, not XML: say what it is
  // rather than call it damaged.
  if (workbookPart.size() >= 4 && workbookPart.compare(workbookPart.size() - 4, 4, ".bin") == 0)
    throw Error(ErrorKind::kNotWorkbook, kBinaryWorkbook).InFile(name);
  // Each path above has confirmed that the part exists, so ReadPart either returns text or throws,
  // and the optional can be dereferenced.
  std::optional<std::string> workbookXml = package.ReadPart(workbookPart);
  const WorkbookInfo info = ParseWorkbookPart(*workbookXml, name, workbookPart);
  // Lets go of the XML text before the other parts are unpacked, to keep peak memory down.
  workbookXml.reset();
  if (info.sheets.empty()) ThrowDamaged(name, "it holds no sheets");

  std::vector<Relationship> rels;
  const std::string relsPart = RelationshipsPartName(workbookPart);
  // Without this part rels stays empty. Strings and styles can still be found by their fallback
  // names, but the first sheet then fails in the loop below, as its id leads nowhere.
  if (std::optional<std::string> xml = package.ReadPart(relsPart))
    rels = ParseRelationships(*xml, workbookPart, name, relsPart);

  const std::string folder = FolderOf(workbookPart);
  std::vector<std::string> sharedStrings;
  const std::string stringsPart =
      FindRelatedPart(package, rels, "sharedStrings", folder + "sharedStrings.xml");
  if (!stringsPart.empty()) {
    std::optional<std::string> xml = package.ReadPart(stringsPart);
    sharedStrings = ParseSharedStrings(*xml, name, stringsPart);
  }
  // One budget serves the styles and the sheets together, so the limit holds for the workbook as a
  // whole and not per sheet.
  MemoryBudget budget(limits.maxGridBytes, "its sheets hold more cells than this program reads");
  CellFormatCodes formatCodes;
  const std::string stylesPart = FindRelatedPart(package, rels, "styles", folder + "styles.xml");
  if (!stylesPart.empty()) {
    std::optional<std::string> xml = package.ReadPart(stylesPart);
    formatCodes = ParseCellFormatCodes(*xml, name, stylesPart, budget);
  }

  std::unordered_map<std::string_view, const Relationship*> relsById;
  // The keys are views into the ids and the values point at the elements of rels, so rels must not
  // be changed or moved while this map is in use.
  for (const Relationship& r : rels) relsById.emplace(r.id, &r);  // the first of an id wins

  auto narrowStrings = std::make_shared<std::vector<std::string>>();
  // Entry i is the narrow form of sharedStrings[i]; the two lists must keep the same order and
  // length.
  narrowStrings->reserve(sharedStrings.size());
  for (const std::string& text : sharedStrings)
    narrowStrings->push_back(platform::NarrowFromUtf8(text));
  // Appended last so that the workbook's own indexes do not shift: with five entries, 0 to 4, the
  // added one is 5. It must be in place before the list is moved into CellFormats.
  formatCodes.codeOfXf.push_back(0);  // General, for a style the workbook does not define
  // The shared strings and the budget are borrowed by address and must outlive the sheet loop. The
  // narrow strings and the formats are held by shared pointers, so they can live on after this
  // function returns.
  const WorksheetContext context{
      &sharedStrings, info.date1904, std::move(narrowStrings),
      std::make_shared<const CellFormats>(std::move(formatCodes.codes),
                                          std::move(formatCodes.codeOfXf), info.date1904),
      &budget};
  Workbook workbook;
  for (const SheetEntry& sheet : info.sheets) {
    // Charged before the sheet is looked at, so that a long list of empty sheets or charts also
    // uses up the budget.
    budget.Charge(kSheetOverheadBytes + sheet.name.size(),
                  "it holds more sheets than this program reads");
    const auto found = relsById.find(sheet.relId);
    // An empty id is refused even if some relationship has an empty id too.
    if (sheet.relId.empty() || found == relsById.end())
      ThrowDamaged(name, "the sheet '" + sheet.name + "' has no data", {.sheet = sheet.name});
    const Relationship* rel = found->second;
    WorkbookSheet out;
    out.name = platform::NarrowFromUtf8(sheet.name);
    // The chart's part is never read, but the sheet still gets an entry, so the result keeps the
    // order and number of info.sheets.
    if (IsRelationshipType(rel->type, "chartsheet")) {
      out.grid.SetSize(1, 1);  // a chart holds no cells
    } else {
      std::optional<std::string> xml = package.ReadPart(rel->target);
      if (!xml)
        ThrowDamaged(name,
                     "the data of the sheet '" + sheet.name + "' (" + rel->target + ") is missing",
                     {.sheet = sheet.name});
      try {
        out.grid = ParseWorksheet(*xml, context, name, rel->target, sheet.name);
      } catch (Error& e) {
        // A sheet already recorded in the error is kept. The bare throw passes on the same error
        // object, with the name added here.
        if (!e.Place().sheet) e.InSheet(sheet.name);
        throw;
      }
    }
    workbook.sheets.push_back(std::move(out));
  }
  return workbook;
}

// The package is opened inside the try block, so failures to open and to read are handled alike.
// An Error that already names a file keeps it, and running out of memory is reported as a workbook
// that is too large.
template <typename Open>
Workbook ReadGuarded(const std::string& name, const Limits& limits, Open&& open) {
  try {
    std::unique_ptr<ZipPackage> package = open();
    return ReadPackage(*package, limits);
  } catch (Error& e) {
    if (e.File().empty()) e.InFile(name);  // the budget's
    throw;
  } catch (const std::bad_alloc&) {
    ThrowTooLarge(name, "it needs more memory than is available");
  } catch (const std::length_error&) {
    ThrowTooLarge(name, "it needs more memory than is available");
  }
}

}  // namespace

Workbook ReadXlsxBytesWithLimits(const void* data, std::size_t size, const std::string& file,
                                 const Limits& limits) {
  // A null pointer is accepted only with size 0, which goes on to the ZIP open.
  if (!data && size) ThrowNotWorkbook(file);
  return ReadGuarded(file, limits, [&] { return ZipPackage::FromBytes(data, size, file, limits); });
}

}  // namespace xlsx

Workbook ReadXlsxFile(const std::string& path) {
  // The package reads from this buffer without copying it, so the bytes must stay alive until
  // ReadXlsxBytes returns.
  const std::vector<std::uint8_t> bytes = ReadWorkbookBytes(path);
  return ReadXlsxBytes(bytes.data(), bytes.size(), path);
}

Workbook ReadXlsxBytes(const void* data, std::size_t size, const std::string& file) {
  return xlsx::ReadXlsxBytesWithLimits(data, size, file, {});
}

}  // namespace veldra
