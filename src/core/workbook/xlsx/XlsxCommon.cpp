#include "core/workbook/xlsx/XlsxCommon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/NarrowText.h"

namespace veldra::xlsx {

void ThrowDamaged(const std::string& file, const std::string& detail, ErrorPlace place) {
  throw Error(ErrorKind::kDamaged, detail).InFile(file).At(std::move(place));
}

void ThrowNotWorkbook(const std::string& file) {
  throw Error(ErrorKind::kNotWorkbook).InFile(file);
}

void ThrowTooLarge(const std::string& file, const std::string& what) {
  throw Error(ErrorKind::kTooLarge, what).InFile(file);
}

namespace {

// An upper estimate of the memory pugixml needs for the tree of buffer: 64
// bytes per element, 40 per attribute; never more than 16 times its size.
std::size_t EstimateTreeBytes(const std::string& buffer) {
  if (buffer.size() <= kMaxXmlTreeBytes / 16) return buffer.size() * 16;
  std::size_t elements = 0;
  std::size_t attributes = 0;
  const char* const begin = buffer.data();
  const char* const end = begin + buffer.size();
  for (const char* p = begin;
       (p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))));) {
    ++p;
    if (p == end || *p != '/') ++elements;  // "</" closes an element
  }
  for (const char* p = begin;
       (p = static_cast<const char*>(std::memchr(p, '=', static_cast<std::size_t>(end - p))));)
    ++p, ++attributes;
  return elements * 64 + attributes * 40;
}

}  // namespace

void LoadXmlPart(pugi::xml_document& doc, std::string& buffer, const std::string& name,
                 std::string_view partName) {
  const std::string part(partName);
  if (EstimateTreeBytes(buffer) > kMaxXmlTreeBytes)
    ThrowTooLarge(name, "the part '" + part + "' holds more XML than this program reads");
  const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result result =
      doc.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_auto);
  if (result.status == pugi::status_out_of_memory)
    ThrowTooLarge(name, "the part '" + part + "' needs more memory than is available");
  if (!result)
    ThrowDamaged(name,
                 "the part '" + part + "' is not well-formed XML (" + result.description() +
                     " at byte " + std::to_string(result.offset) + ")",
                 {.offset = static_cast<std::uint64_t>(result.offset)});
  for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_doctype)
      ThrowDamaged(name, "the part '" + part +
                             "' holds a document type declaration, which workbooks never hold");
  if (!doc.document_element()) ThrowDamaged(name, "the part '" + part + "' holds no XML element");
}

std::string_view LocalName(const char* qualifiedName) {
  std::string_view n(qualifiedName);
  const std::size_t colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool HasLocalName(pugi::xml_node node, std::string_view localName) {
  return node.type() == pugi::node_element && LocalName(node.name()) == localName;
}

pugi::xml_node FirstChild(pugi::xml_node node, std::string_view localName) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (HasLocalName(child, localName)) return child;
  return {};
}

pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view localName) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (LocalName(a.name()) == localName) return a;
  return {};
}

std::string ElementText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool ParseXmlBool(std::string_view text, bool& value) {
  text = TrimBlanks(text);
  if (text == "1" || text == "true") {
    value = true;
    return true;
  }
  if (text == "0" || text == "false") {
    value = false;
    return true;
  }
  return false;
}

bool ParseUnsigned(std::string_view text, long long limit, long long& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > limit) return false;
  }
  value = v;
  return true;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an escape "_xHHHH_" starting at text[i]; -1 when none.
int EscapeAt(std::string_view text, std::size_t i) {
  if (i + 7 > text.size() || text[i] != '_' || (text[i + 1] != 'x' && text[i + 1] != 'X') ||
      text[i + 6] != '_')
    return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = HexValue(text[k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

}  // namespace

std::string DecodeXmlEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos && text.find("_X") == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const int unit = EscapeAt(text, i);
    if (unit < 0) {
      out += text[i++];
      continue;
    }
    i += 7;
    std::uint32_t cp = static_cast<std::uint32_t>(unit);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const int low = EscapeAt(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
        i += 7;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp != 0)
      platform::AppendUtf8(out, static_cast<char32_t>(cp));  // a NUL character is dropped
  }
  return out;
}

}  // namespace veldra::xlsx
