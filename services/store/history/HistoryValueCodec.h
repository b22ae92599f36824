#pragma once

// The separators of the stored history lists (";" between entries, "," between fields) and how a
// field that itself holds one of them is kept. Values whose fields hold no separator are written
// exactly in the plain list form, so every value ever written in that form reads back unchanged
// and older builds keep reading what this one writes. A value with such a field starts with a
// marker that the plain form never starts with (it starts with ";", a base64 letter, "," or is
// empty); after the marker, "%" ";" and "," inside fields are written as "%25", "%3B", "%2C".

#include "bsx/BsxString.h"

#include <cstddef>
#include <vector>

namespace HistoryValueCodec {

inline constexpr wchar_t kEscapedMarker = L'~';

// Whether a field would break the plain form.
[[nodiscard]] bool NeedsEscaping(const Bsx::CStringT& field);
// The field as written in an escaped value.
[[nodiscard]] Bsx::CStringT Escape(const Bsx::CStringT& field);
// The field as read from an escaped value; other "%" sequences stay as they are.
[[nodiscard]] Bsx::CStringT Unescape(const Bsx::CStringT& field);

// Takes the marker off a stored value: true (and the rest in body) when the value is escaped.
bool StripMarker(const Bsx::CStringT& stored, Bsx::CStringT& body);

// Cuts a text at every delimiter; empty pieces are kept (callers skip or count them).
[[nodiscard]] std::vector<Bsx::CStringT> Split(const Bsx::CStringT& text, const Bsx::CStringT& delimiter);

// The entries of a stored list: the value is cut at every ";" (empty pieces skipped) and each
// piece at every ","; fields are taken by position, a non-empty field at position p below
// `fields` filling slot p, while an empty field (or one beyond) only moves the position on. A
// value without `required` anywhere holds no entry. Fields of an escaped value are unescaped.
[[nodiscard]] std::vector<std::vector<Bsx::CStringT>> ReadEntries(const Bsx::CStringT& stored, wchar_t required,
                                                                  size_t fields);

} // namespace HistoryValueCodec

// Splits a wide text at a delimiter from a position: the span of the next token and the position
// after its delimiter; 0 (span untouched) when the text is empty or the position at its end.
size_t FindNextToken(const Bsx::CStringT& text, const Bsx::CStringT& delimiter, size_t position, size_t& spanBegin,
                     size_t& spanEnd);
// FindNextToken that copies the token out; returns the next position, 0 when none was found.
size_t GetNextToken(const Bsx::CStringT& text, const Bsx::CStringT& delimiter, size_t position, Bsx::CStringT& token);
