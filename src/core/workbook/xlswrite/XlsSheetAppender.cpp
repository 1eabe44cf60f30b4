#include "core/workbook/xlswrite/XlsSheetAppender.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/AsciiCase.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xls/BiffRecordReader.h"
#include "core/workbook/xls/BiffStrings.h"
#include "core/workbook/xlswrite/BiffWriterStrings.h"
#include "core/workbook/xlswrite/XlsSheetWriter.h"
#include "core/workbook/xlswrite/XlsStyleTable.h"
#include "core/workbook/xlswrite/XlsWorkbookWriter.h"

namespace veldra::xls {

namespace {

constexpr std::uint16_t kSelfReference = 0x0401;  // SUPBOOK cch of the workbook itself
constexpr std::uint16_t kWindow2Shown = 0x0600;   // WINDOW2: tab selected, sheet shown

using Span = std::span<const std::uint8_t>;

// A record with its CONTINUE records: [start, end) in the stream.
struct RecordSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};

// Replacements and insertions on a stream, and where old offsets land.
class StreamEdits {
 public:
  using Handle = std::size_t;

  Handle Replace(std::size_t start, std::size_t end, Bytes bytes) {
    edits_.push_back({start, end, std::move(bytes)});
    return edits_.size() - 1;
  }
  Handle Replace(const RecordSpan& r, Bytes bytes) {
    return Replace(r.start, r.end, std::move(bytes));
  }
  Handle Insert(std::size_t at, Bytes bytes) { return Replace(at, at, std::move(bytes)); }

  // The bytes of an edit, to be filled in place once positions are known.
  Bytes& BytesOf(Handle h) { return edits_[h].bytes; }

  // Orders the edits; afterwards their sizes must not change.
  void Finish() {
    order_.resize(edits_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // By position; an insertion goes before a replacement starting at the
    // same place, and insertions at one place keep the order they were made in.
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
      const Edit& x = edits_[a];
      const Edit& y = edits_[b];
      if (x.start != y.start) return x.start < y.start;
      return x.IsInsertion() && !y.IsInsertion();
    });
    shiftBefore_.assign(order_.size(), 0);
    long long shift = 0;
    std::size_t lastEnd = 0;
    for (std::size_t k = 0; k < order_.size(); ++k) {
      const Edit& e = edits_[order_[k]];
      if (e.start < lastEnd) throw std::logic_error("overlapping workbook edits");
      lastEnd = e.end;
      shiftBefore_[k] = shift;
      shift += static_cast<long long>(e.bytes.size()) - static_cast<long long>(e.end - e.start);
    }
  }

  // Where the record at old offset `old` lies after the edits.
  std::size_t NewPos(std::size_t old) const {
    // The last edit starting at or before old: an insertion there, or a
    // replacement ending there or before, lies wholly before old.
    const auto it =
        std::upper_bound(order_.begin(), order_.end(), old,
                         [this](std::size_t pos, std::size_t k) { return pos < edits_[k].start; });
    if (it == order_.begin()) return old;
    const std::size_t k = static_cast<std::size_t>(it - order_.begin()) - 1;
    const Edit& e = edits_[order_[k]];
    const long long newStart = static_cast<long long>(e.start) + shiftBefore_[k];
    if (!e.IsInsertion() && old < e.end)  // inside a replaced record
      return static_cast<std::size_t>(newStart) + (old - e.start);
    const long long shift = shiftBefore_[k] + static_cast<long long>(e.bytes.size()) -
                            static_cast<long long>(e.end - e.start);
    return static_cast<std::size_t>(static_cast<long long>(old) + shift);
  }

  // Where the bytes of an edit start after the edits.
  std::size_t NewStart(Handle h) const {
    for (std::size_t k = 0; k < order_.size(); ++k)
      if (order_[k] == h)
        return static_cast<std::size_t>(static_cast<long long>(edits_[h].start) + shiftBefore_[k]);
    throw std::logic_error("unknown workbook edit");
  }

  Bytes Apply(Span old) const {
    Bytes out;
    long long growth = 0;
    for (const Edit& e : edits_)
      growth += static_cast<long long>(e.bytes.size()) - static_cast<long long>(e.end - e.start);
    out.reserve(static_cast<std::size_t>(static_cast<long long>(old.size()) + growth));
    std::size_t at = 0;
    for (std::size_t k : order_) {
      const Edit& e = edits_[k];
      out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(at),
                 old.begin() + static_cast<std::ptrdiff_t>(e.start));
      PutBytes(out, e.bytes);
      at = e.end;
    }
    out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(at), old.end());
    return out;
  }

 private:
  struct Edit {
    std::size_t start;
    std::size_t end;
    Bytes bytes;
    bool IsInsertion() const { return start == end; }
  };
  std::vector<Edit> edits_;
  std::vector<std::size_t> order_;
  std::vector<long long> shiftBefore_;
};

RecordSpan SpanOf(const BiffRecord& r, Span stream) {
  const auto& last = r.pieces.back();
  return {r.offset, static_cast<std::size_t>(last.data() + last.size() - stream.data())};
}

// The top-level substreams (globals, then sheets; each from its BOF to its
// EOF, embedded charts included) and where the last one ends.
struct Substream {
  std::size_t start = 0;
  std::size_t end = 0;
  // A sheet's INDEX and WINDOW2 records (not those of its embedded charts).
  std::optional<RecordSpan> index;
  std::optional<RecordSpan> window2;
};
struct StreamLayout {
  std::vector<Substream> substreams;
  std::size_t dataEnd = 0;
};

StreamLayout ScanLayout(Span s) {
  StreamLayout out;
  // One record at a time, a CONTINUE record as one of its own: what follows
  // the last EOF is no part of the data.
  BiffRecordReader reader(s);
  BiffRecord r;
  // Another substream, or the end of the data (padding may follow).
  while (reader.PeekId() == rec::kBof) {
    Substream current;
    current.start = reader.Position();
    int depth = 0;
    do {
      if (s.size() - reader.Position() < 4)
        throw Error(ErrorKind::kDamaged, "the workbook data ends inside a sheet");
      reader.NextSingle(r);
      if (r.id == rec::kBof) ++depth;
      if (r.id == rec::kEof) --depth;
      const std::size_t len = r.Data().size();
      if (depth == 1 && r.id == rec::kIndex && !current.index && len >= 16)
        current.index = SpanOf(r, s);
      if (depth == 1 && r.id == rec::kWindow2 && !current.window2 && len >= 2)
        current.window2 = SpanOf(r, s);
    } while (depth > 0);
    current.end = reader.Position();
    out.substreams.push_back(current);
    out.dataEnd = current.end;
  }
  return out;
}

Bytes CopyOf(Span stream, const RecordSpan& r) {
  return Bytes(stream.begin() + static_cast<std::ptrdiff_t>(r.start),
               stream.begin() + static_cast<std::ptrdiff_t>(r.end));
}

// What the append needs from the workbook globals.
struct Globals {
  bool date1904 = false;
  int fontRecords = 0;
  std::optional<std::size_t> fontsEnd;
  std::vector<std::pair<int, std::string>> formats;
  std::optional<std::size_t> firstFormat;
  std::optional<std::size_t> formatsEnd;
  std::optional<std::size_t> firstXf;
  std::size_t xfsEnd = 0;
  std::vector<Span> xfData;
  std::optional<RecordSpan> xfCrc;
  struct Sheet {
    RecordSpan record;
    std::size_t offset = 0;
    std::uint8_t state = 0;
    std::string name;
  };
  std::vector<Sheet> sheets;
  std::optional<RecordSpan> tabId;
  Bytes tabIdData;
  std::vector<RecordSpan> selfSupBooks;
  std::vector<RecordSpan> window1s;
  XlsPalette palette = DefaultPalette();
  std::optional<BiffRecord> sst;
  std::optional<RecordSpan> extSst;
  std::size_t eof = 0;     // the globals' EOF record
  std::size_t eofEnd = 0;  // and where it ends
};

void CheckGlobalsBof(const BiffRecord& r) {
  if (r.id == rec::kBofBiff2 || r.id == rec::kBofBiff3 || r.id == rec::kBofBiff4)
    throw Error(ErrorKind::kOldFormat, "4.0");
  if (r.id != rec::kBof || r.Data().size() < 4)
    throw Error(ErrorKind::kDamaged, "the workbook data does not start with a workbook header");
  if (LoadU16(r.Data().data()) != kBiff8Version) throw Error(ErrorKind::kOldFormat, "95");
  if (LoadU16(r.Data().data() + 2) != kBofGlobals)
    throw Error(ErrorKind::kDamaged, "the workbook data does not start with a workbook header");
}

Globals ReadGlobals(Span stream) {
  Globals g;
  BiffRecordReader reader(stream);
  BiffRecord r;
  if (!reader.Next(r)) throw Error(ErrorKind::kDamaged, "the workbook data is empty");
  CheckGlobalsBof(r);
  bool ended = false;
  while (!ended && reader.Next(r)) {
    const RecordSpan span = SpanOf(r, stream);
    const Span d = r.Data();
    switch (r.id) {
      case rec::kFilePass:
        throw Error(ErrorKind::kEncrypted);
      case rec::kProtect:
        if (d.size() >= 2 && LoadU16(d.data()) != 0)
          throw Error(ErrorKind::kWriteRefused,
                      "has a protected workbook structure, so no sheet can be added to it; remove "
                      "the protection in Excel or choose another file name");
        break;
      case rec::kDateMode:
        g.date1904 = d.size() >= 2 && LoadU16(d.data()) == 1;
        break;
      case rec::kFont:
        ++g.fontRecords;
        g.fontsEnd = span.end;
        break;
      case rec::kFormat: {
        BiffCursor c(r);
        const int id = c.U16();
        g.formats.emplace_back(id, ReadXlUnicodeString(c));
        if (!g.firstFormat) g.firstFormat = span.start;
        g.formatsEnd = span.end;
        break;
      }
      case rec::kXf:
        if (!g.firstXf) g.firstXf = span.start;
        g.xfsEnd = span.end;
        g.xfData.push_back(d);
        break;
      case rec::kXfCrc:
        if (d.size() >= 20) g.xfCrc = span;
        break;
      case rec::kBoundSheet: {
        if (d.size() < 6)
          throw Error(ErrorKind::kDamaged, "an entry of the sheet list is cut short");
        Globals::Sheet sheet;
        sheet.record = span;
        sheet.offset = LoadU32(d.data());
        sheet.state = d[4] & 0x03;
        BiffCursor c(r);
        c.Skip(6);
        sheet.name = ReadShortXlUnicodeString(c);
        g.sheets.push_back(std::move(sheet));
        break;
      }
      case rec::kTabId:
        g.tabId = span;
        for (const auto& piece : r.pieces) PutBytes(g.tabIdData, piece);
        break;
      case rec::kSupBook:
        if (d.size() == 4 && LoadU16(d.data() + 2) == kSelfReference)
          g.selfSupBooks.push_back(span);
        break;
      case rec::kWindow1:
        if (d.size() >= 16) g.window1s.push_back(span);
        break;
      case rec::kPalette: {
        if (d.size() < 2) break;
        const std::size_t count =
            std::min<std::size_t>({LoadU16(d.data()), (d.size() - 2) / 4, g.palette.size()});
        for (std::size_t i = 0; i < count; ++i)
          g.palette[i] = LoadU32(d.data() + 2 + 4 * i) & 0xFFFFFF;
        break;
      }
      case rec::kSst:
        g.sst = r;
        break;
      case rec::kExtSst:
        g.extSst = span;
        break;
      case rec::kEof:
        g.eof = span.start;
        g.eofEnd = span.end;
        ended = true;
        break;
      default:
        break;
    }
  }
  if (!ended) throw Error(ErrorKind::kDamaged, "the workbook data ends inside its sheet list");
  if (g.xfData.empty()) throw Error(ErrorKind::kDamaged, "the workbook holds no cell formats");
  if (g.sheets.empty()) throw Error(ErrorKind::kDamaged, "the workbook lists no sheets");
  return g;
}

// The existing shared-string table, taken apart for continuing it.
SstWriter ContinueSst(const BiffRecord& sst) {
  BiffCursor c(sst);
  const std::uint32_t totalUses = c.U32();
  const std::uint32_t unique = c.U32();
  std::vector<SstStringPosition> starts;
  std::uint32_t piece = 0;
  for (std::uint32_t i = 0; i < unique; ++i) {
    // A string that does not start in the current record starts the next one.
    if (c.RemainingInPiece() == 0 && !c.NextPiece())
      throw Error(ErrorKind::kDamaged, "the shared-text table holds fewer texts than it declares");
    const std::uint8_t* at = c.PieceData();
    while (piece < sst.pieces.size() && !(at >= sst.pieces[piece].data() &&
                                          at < sst.pieces[piece].data() + sst.pieces[piece].size()))
      ++piece;
    if (piece >= sst.pieces.size())
      throw Error(ErrorKind::kDamaged, "the shared-text table is damaged");
    starts.push_back({piece, static_cast<std::uint32_t>(at - sst.pieces[piece].data())});
    ReadRichExtendedString(c);
  }
  if (c.Remaining() != 0)
    throw Error(ErrorKind::kDamaged, "the shared-text table holds more than the texts it declares");
  std::vector<Bytes> pieces;
  pieces.reserve(sst.pieces.size());
  for (const auto& p : sst.pieces) pieces.emplace_back(p.begin(), p.end());
  return SstWriter(std::move(pieces), std::move(starts), totalUses);
}

const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t v = i << 24;
      for (int bit = 0; bit < 8; ++bit) v = (v & 0x80000000u) ? (v << 1) ^ 0xAFu : v << 1;
      t[i] = v;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::uint32_t OfficeCrc32(std::uint32_t crc, Span data) {
  const auto& table = CrcTable();
  for (std::uint8_t b : data) crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
  return crc;
}

Bytes AppendSheetToWorkbookStream(Span stream, const TextGrid& grid, const CellLookFn& lookOf) {
  const Globals g = ReadGlobals(stream);
  const StreamLayout layout = ScanLayout(stream);
  if (layout.substreams.empty() || layout.substreams.front().start != 0 ||
      layout.substreams.front().end != g.eofEnd)
    throw Error(ErrorKind::kDamaged, "the workbook header is damaged");

  // Every sheet of the list starts a substream.
  std::map<std::size_t, int> substreamAt;
  for (std::size_t i = 1; i < layout.substreams.size(); ++i)
    substreamAt.emplace(layout.substreams[i].start, static_cast<int>(i));
  std::map<int, std::size_t> sheetOfSubstream;  // the first sheet listed for each
  for (std::size_t i = 0; i < g.sheets.size(); ++i) {
    auto it = substreamAt.find(g.sheets[i].offset);
    if (it == substreamAt.end())
      throw Error(ErrorKind::kDamaged,
                  "a sheet does not start where the workbook's sheet list says");
    sheetOfSubstream.emplace(it->second, i);
  }
  if (g.sheets.size() >= 0xFFFF)
    throw Error(ErrorKind::kWriteRefused, "holds as many sheets as an Excel 97-2003 workbook can");

  // The first free default name.
  std::set<std::string> names;
  for (const auto& sheet : g.sheets) names.insert(LowerAscii(sheet.name));
  std::u16string newName;
  for (int n = 1; newName.empty(); ++n) {
    const std::u16string candidate = DefaultSheetName(n);
    if (names.count(LowerAscii(std::string(candidate.begin(), candidate.end()))) == 0)
      newName = candidate;
  }

  // The new sheet's cells, formats and texts.
  const PreparedSheet prepared = PrepareSheet(grid, lookOf, g.date1904);
  ExistingStyles existing;
  existing.fontRecords = g.fontRecords;
  existing.xfRecords = static_cast<int>(g.xfData.size());
  existing.formats = g.formats;
  existing.palette = g.palette;
  XlsStyleTable styles(existing);
  SstWriter sst = g.sst ? ContinueSst(*g.sst) : SstWriter();
  const SheetData sheet = ResolveSheet(prepared, styles, sst);

  StreamEdits edits;
  // Formatting records after their kind.
  if (Bytes fonts = styles.FontRecords(); !fonts.empty())
    edits.Insert(g.fontsEnd      ? *g.fontsEnd
                 : g.firstFormat ? *g.firstFormat
                                 : *g.firstXf,
                 std::move(fonts));
  if (Bytes formats = styles.FormatRecords(); !formats.empty())
    edits.Insert(g.formatsEnd ? *g.formatsEnd : *g.firstXf, std::move(formats));
  if (Bytes xfs = styles.XfRecords(); !xfs.empty()) edits.Insert(g.xfsEnd, std::move(xfs));
  if (g.xfCrc && styles.NewXfCount() > 0) {
    // Excel trusts its XF extensions only while this checksum matches the XF
    // records; it is brought up to date only when it matched before.
    Bytes rec = CopyOf(stream, *g.xfCrc);
    std::uint32_t crc = 0;
    for (Span d : g.xfData) crc = OfficeCrc32(crc, d);
    if (LoadU16(rec.data() + 4 + 14) == g.xfData.size() && LoadU32(rec.data() + 4 + 16) == crc) {
      for (const auto& d : styles.NewXfData()) crc = OfficeCrc32(crc, d);
      StoreU16(rec.data() + 4 + 14,
               static_cast<std::uint32_t>(g.xfData.size()) + styles.NewXfCount());
      StoreU32(rec.data() + 4 + 16, crc);
      edits.Replace(*g.xfCrc, std::move(rec));
    }
  }

  // The sheet list: every offset, and the new sheet after the last.
  std::vector<StreamEdits::Handle> boundSheets;
  for (const auto& s : g.sheets)
    boundSheets.push_back(edits.Replace(s.record, CopyOf(stream, s.record)));
  Bytes newBoundSheet;
  PutRecord(newBoundSheet, rec::kBoundSheet, BoundSheetData(0, newName));
  const auto newBoundSheetEdit = edits.Insert(g.sheets.back().record.end, std::move(newBoundSheet));

  if (g.tabId) {
    Bytes data = g.tabIdData;
    std::uint32_t next = 1;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
      next = std::max<std::uint32_t>(next, LoadU16(data.data() + i) + 1u);
    PutU16(data, std::min<std::uint32_t>(next, 0xFFFF));
    Bytes rec;
    PutRecord(rec, rec::kTabId, data);
    edits.Replace(*g.tabId, std::move(rec));
  }
  for (const RecordSpan& r : g.selfSupBooks) {
    Bytes rec = CopyOf(stream, r);
    StoreU16(rec.data() + 4, static_cast<std::uint32_t>(g.sheets.size() + 1));
    edits.Replace(r, std::move(rec));
  }

  // The first visible sheet active and the only one selected.
  std::size_t active = 0;
  while (active < g.sheets.size() && g.sheets[active].state != 0) ++active;
  if (active == g.sheets.size()) active = 0;
  for (const RecordSpan& r : g.window1s) {
    Bytes rec = CopyOf(stream, r);
    StoreU16(rec.data() + 4 + 10, static_cast<std::uint32_t>(active));
    StoreU16(rec.data() + 4 + 12, 0);
    StoreU16(rec.data() + 4 + 14, 1);
    if (!std::equal(rec.begin(), rec.end(), stream.begin() + static_cast<std::ptrdiff_t>(r.start)))
      edits.Replace(r, std::move(rec));
  }
  std::vector<std::pair<RecordSpan, StreamEdits::Handle>> indexes;
  for (std::size_t i = 1; i < layout.substreams.size(); ++i) {
    const Substream& found = layout.substreams[i];
    if (found.index)
      indexes.emplace_back(*found.index, edits.Replace(*found.index, CopyOf(stream, *found.index)));
    if (found.window2) {
      const auto listed = sheetOfSubstream.find(static_cast<int>(i));
      const bool shown = listed != sheetOfSubstream.end() && listed->second == active;
      Bytes rec = CopyOf(stream, *found.window2);
      const std::uint16_t flags = LoadU16(rec.data() + 4);
      const std::uint16_t wanted = shown ? (flags | kWindow2Shown) : (flags & ~kWindow2Shown);
      if (wanted != flags) {
        StoreU16(rec.data() + 4, wanted);
        edits.Replace(*found.window2, std::move(rec));
      }
    }
  }

  // The shared-string table and its index.
  const Bytes sstRecords = sst.SstRecords();
  StreamEdits::Handle sstEdit;
  if (g.sst) {
    sstEdit = edits.Replace(SpanOf(*g.sst, stream), sstRecords);
  } else {
    if (g.extSst) edits.Replace(*g.extSst, Bytes{});
    sstEdit = edits.Insert(g.eof, sstRecords);
  }
  const std::size_t extSstSize = sst.ExtSstRecord(0).size();
  const auto extSstEdit =
      g.sst && g.extSst
          ? edits.Replace(*g.extSst, Bytes(extSstSize, 0))
          : edits.Insert(g.sst ? SpanOf(*g.sst, stream).end : g.eof, Bytes(extSstSize, 0));

  // The new sheet after the last sheet's data.
  const auto sheetEdit = edits.Insert(layout.dataEnd, BuildWorksheet(sheet, 0, false));
  edits.Finish();

  // Now that every record has its place: the offsets.
  const std::size_t newSheetOffset = edits.NewStart(sheetEdit);
  edits.BytesOf(sheetEdit) = BuildWorksheet(sheet, newSheetOffset, false);
  StoreU32(edits.BytesOf(newBoundSheetEdit).data() + 4, static_cast<std::uint32_t>(newSheetOffset));
  for (std::size_t i = 0; i < g.sheets.size(); ++i)
    StoreU32(edits.BytesOf(boundSheets[i]).data() + 4,
             static_cast<std::uint32_t>(edits.NewPos(g.sheets[i].offset)));
  for (const auto& [span, handle] : indexes) {
    Bytes& rec = edits.BytesOf(handle);
    const std::size_t len = span.end - span.start - 4;
    // ibXF (the DEFCOLWIDTH record), then one offset per DBCELL record. An
    // offset of zero stands for none.
    for (std::size_t at = 16; at + 4 <= 4 + len; at += 4) {
      const std::uint32_t old = LoadU32(rec.data() + at);
      if (old != 0) StoreU32(rec.data() + at, static_cast<std::uint32_t>(edits.NewPos(old)));
    }
  }
  edits.BytesOf(extSstEdit) = sst.ExtSstRecord(edits.NewStart(sstEdit));

  Bytes out = edits.Apply(stream);
  if (out.size() < kMinWorkbookStream) out.resize(kMinWorkbookStream, 0);
  return out;
}

}  // namespace veldra::xls
