#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error/Error.h"

namespace veldra::xls {

// A damaged stream is reported as Error (kDamaged) with the offset of the
// record at fault and without the file, which the reader's entry point adds.

// One record of a BIFF8 stream with the CONTINUE records that follow it. The
// data is held as pieces: the record's own data first, then the data of each
// CONTINUE record. Pieces point into the stream and live as long as it does.
struct BiffRecord {
  std::uint16_t id = 0;
  std::size_t offset = 0;  // stream offset of the record header
  std::vector<std::span<const std::uint8_t>> pieces;

  // The record's own data, without its CONTINUE records.
  std::span<const std::uint8_t> Data() const {
    return pieces.empty() ? std::span<const std::uint8_t>() : pieces.front();
  }
  std::size_t TotalSize() const;
};

// Walks the records of a stream from a start offset to the end of the given
// span, checking every length against the bytes there.
class BiffRecordReader {
 public:
  BiffRecordReader(std::span<const std::uint8_t> stream, std::size_t offset = 0)
      : stream_(stream), pos_(offset) {}

  // Reads the next record with its CONTINUE records into record. Returns false
  // at the end of the stream; throws Error (kDamaged) when the record header or
  // data runs past the end.
  bool Next(BiffRecord& record);

  // Reads the next record alone, leaving a CONTINUE record after it to be read
  // as a record of its own: for walking the record structure without reading
  // past the last record of a substream. Checks as Next does.
  bool NextSingle(BiffRecord& record);

  // The id of the next record when its header and data lie within the
  // stream; nothing at the end of the stream or before bytes that are no
  // whole record (padding, say). Reads nothing.
  std::optional<std::uint16_t> PeekId() const;

  std::size_t Position() const { return pos_; }

 private:
  std::span<const std::uint8_t> stream_;
  std::size_t pos_;
};

// Reads the data of a record in order across its pieces. Numbers may straddle
// two pieces; character data that continues in the next piece starts there
// with a fresh flag byte (see BiffStrings). Every read is bounds checked and
// throws Error (kDamaged, at the record's offset) past the end.
class BiffCursor {
 public:
  explicit BiffCursor(const BiffRecord& record);

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  double F64();
  void Skip(std::size_t n);
  // Copies n bytes to out.
  void Read(std::uint8_t* out, std::size_t n);

  // Bytes left in all pieces; the sizes of the pieces after the current one
  // are summed once, so a long record is walked once however often it is asked.
  std::size_t Remaining() const { return RemainingInPiece() + after_; }
  // How many times the cursor has looked at a piece so far, to sum its size
  // or to step onto it: at most twice the number of pieces, however the
  // record is read.
  std::size_t PieceVisits() const { return visits_; }
  // Bytes left in the current piece.
  std::size_t RemainingInPiece() const {
    return piece_ < pieces_.size() ? pieces_[piece_].size() - pos_ : 0;
  }
  // The current piece's bytes from the read position.
  const std::uint8_t* PieceData() const { return pieces_[piece_].data() + pos_; }
  // Moves to the start of the next piece, dropping what is left of the current
  // one; false when there is no next piece.
  bool NextPiece();
  // Advances within the current piece; n must not exceed RemainingInPiece().
  void Advance(std::size_t n) { pos_ += n; }

  // The stream offset of the record's header, for errors.
  std::size_t RecordOffset() const { return recordOffset_; }

 private:
  void Settle();                  // moves past exhausted pieces
  void Enter(std::size_t piece);  // makes piece the current one, at its start

  const std::vector<std::span<const std::uint8_t>>& pieces_;
  std::size_t recordOffset_;
  std::size_t piece_ = 0;
  std::size_t pos_ = 0;
  std::size_t after_ = 0;   // bytes in the pieces after the current one
  std::size_t visits_ = 0;  // see PieceVisits
};

// Little-endian readers for a bounds-checked span (the caller checks size).
inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
double LoadF64(const std::uint8_t* p);

}  // namespace veldra::xls
