#include "core/workbook/xls/BiffRecordReader.h"

#include <algorithm>
#include <cstring>

#include "core/workbook/xls/BiffRecordIds.h"

namespace veldra::xls {

namespace {
[[noreturn]] void ShortRecord(std::size_t offset) {
  throw Error(ErrorKind::kDamaged, "a record is shorter than its content").AtOffset(offset);
}
}  // namespace

double LoadF64(const std::uint8_t* p) {
  const std::uint64_t bits =
      static_cast<std::uint64_t>(LoadU32(p)) | (static_cast<std::uint64_t>(LoadU32(p + 4)) << 32);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::size_t BiffRecord::TotalSize() const {
  std::size_t n = 0;
  for (const auto& p : pieces) n += p.size();
  return n;
}

bool BiffRecordReader::Next(BiffRecord& record) {
  record.pieces.clear();
  const std::size_t size = stream_.size();
  if (pos_ >= size) return false;
  bool first = true;
  while (pos_ < size) {
    if (size - pos_ < 4)
      throw Error(ErrorKind::kDamaged, "the workbook data ends inside a record").AtOffset(pos_);
    const std::uint16_t id = LoadU16(stream_.data() + pos_);
    const std::uint16_t length = LoadU16(stream_.data() + pos_ + 2);
    if (!first && id != rec::kContinue) break;
    if (length > size - pos_ - 4)
      throw Error(ErrorKind::kDamaged, "a record runs past the end of the workbook data")
          .AtOffset(pos_);
    if (first) {
      record.id = id;
      record.offset = pos_;
      first = false;
    }
    record.pieces.push_back(stream_.subspan(pos_ + 4, length));
    pos_ += 4 + length;
  }
  return true;
}

bool BiffRecordReader::NextSingle(BiffRecord& record) {
  // Next on the stream cut after this record's data finds no CONTINUE record.
  std::size_t end = stream_.size();
  if (pos_ < end && end - pos_ >= 4)
    end = std::min(end, pos_ + 4 + LoadU16(stream_.data() + pos_ + 2));
  BiffRecordReader single(stream_.first(end), pos_);
  const bool read = single.Next(record);
  pos_ = single.Position();
  return read;
}

std::optional<std::uint16_t> BiffRecordReader::PeekId() const {
  const std::size_t size = stream_.size();
  if (pos_ >= size || size - pos_ < 4) return std::nullopt;
  if (LoadU16(stream_.data() + pos_ + 2) > size - pos_ - 4) return std::nullopt;
  return LoadU16(stream_.data() + pos_);
}

BiffCursor::BiffCursor(const BiffRecord& record)
    : pieces_(record.pieces), recordOffset_(record.offset) {
  for (std::size_t i = 1; i < pieces_.size(); ++i) after_ += pieces_[i].size();
  visits_ = pieces_.size();
  Settle();
}

void BiffCursor::Enter(std::size_t piece) {
  piece_ = piece;
  pos_ = 0;
  after_ -= pieces_[piece].size();
  ++visits_;
}

void BiffCursor::Settle() {
  while (piece_ < pieces_.size() && pos_ >= pieces_[piece_].size() && piece_ + 1 < pieces_.size())
    Enter(piece_ + 1);
}

bool BiffCursor::NextPiece() {
  if (piece_ + 1 >= pieces_.size()) return false;
  Enter(piece_ + 1);
  return true;
}

void BiffCursor::Read(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    Settle();
    const std::size_t avail = RemainingInPiece();
    if (avail == 0) ShortRecord(recordOffset_);
    const std::size_t take = avail < n ? avail : n;
    if (out != nullptr) {
      std::memcpy(out, PieceData(), take);
      out += take;
    }
    pos_ += take;
    n -= take;
  }
}

void BiffCursor::Skip(std::size_t n) {
  Read(nullptr, n);
}

std::uint8_t BiffCursor::U8() {
  std::uint8_t b;
  Read(&b, 1);
  return b;
}

std::uint16_t BiffCursor::U16() {
  Settle();
  if (RemainingInPiece() >= 2) {
    const std::uint16_t v = LoadU16(PieceData());
    pos_ += 2;
    return v;
  }
  std::uint8_t b[2];
  Read(b, 2);
  return LoadU16(b);
}

std::uint32_t BiffCursor::U32() {
  Settle();
  if (RemainingInPiece() >= 4) {
    const std::uint32_t v = LoadU32(PieceData());
    pos_ += 4;
    return v;
  }
  std::uint8_t b[4];
  Read(b, 4);
  return LoadU32(b);
}

double BiffCursor::F64() {
  std::uint8_t b[8];
  Read(b, 8);
  return LoadF64(b);
}

}  // namespace veldra::xls
