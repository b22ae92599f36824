/*
 * Converts history fields to and from one text in which semicolons part the entries and commas
 * part the fields. A marker at the very start of the stored text says that its fields are
 * percent-escaped; without it ReadEntries takes them as they stand. Escape does not add the marker
 * itself. Split walks the text through the two token functions at the end.
 */
#include "services/store/history/HistoryValueCodec.h"

namespace HistoryValueCodec {

bool NeedsEscaping(const Bsx::CStringT& field)
{
    // A leading marker character also forces escaping, since StripMarker would otherwise take it
    // for the flag. A lone percent sign does not, because unmarked text is never unescaped.
    return field.find_first_of(L";,") != Bsx::CStringT::npos || (!field.empty() && field[0] == kEscapedMarker);
}

Bsx::CStringT Escape(const Bsx::CStringT& field)
{
    Bsx::CStringT out;
    for (wchar_t c : field) {
        // The percent sign is escaped too, so a literal "%3B" is stored as "%253B" and comes back
        // as "%3B", not as a semicolon.
        if (c == L'%')
            out += L"%25";
        else if (c == L';')
            out += L"%3B";
        else if (c == L',')
            out += L"%2C";
        else
            out += c;
    }
    return out;
}

Bsx::CStringT Unescape(const Bsx::CStringT& field)
{
    Bsx::CStringT out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Two characters must follow the percent sign. A cut or unknown code is copied unchanged,
        // so "50%" stays "50%".
        if (field[i] == L'%' && i + 2 < field.size()) {
            const Bsx::CStringT code = field.substr(i + 1, 2);
            if (code == L"25" || code == L"3B" || code == L"3b" || code == L"2C" || code == L"2c") {
                out += code == L"25" ? L'%' : (code[0] == L'3' ? L';' : L',');
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool StripMarker(const Bsx::CStringT& stored, Bsx::CStringT& body)
{
    if (!stored.empty() && stored[0] == kEscapedMarker) {
        body = stored.substr(1);
        return true;
    }
    body = stored;
    return false;
}

std::vector<Bsx::CStringT> Split(const Bsx::CStringT& text, const Bsx::CStringT& delimiter)
{
    std::vector<Bsx::CStringT> pieces;
    size_t position = 0;
    Bsx::CStringT token;
    // A delimiter at the end adds no empty piece, but one in the middle does: "a,,b," gives "a",
    // "" and "b".
    while ((position = GetNextToken(text, delimiter, position, token)) != 0)
        pieces.push_back(token);
    return pieces;
}

std::vector<std::vector<Bsx::CStringT>> ReadEntries(const Bsx::CStringT& stored, wchar_t required, size_t fields)
{
    std::vector<std::vector<Bsx::CStringT>> entries;
    Bsx::CStringT body;
    const bool escaped = StripMarker(stored, body);
    if (body.empty() || body.find(required) == Bsx::CStringT::npos)
        return entries;
    // Splitting comes before unescaping, so an escaped separator stays part of its field.
    for (const Bsx::CStringT& piece : Split(body, L";")) {
        if (piece.empty())
            continue;
        std::vector<Bsx::CStringT> slots(fields);
        size_t position = 0;
        for (const Bsx::CStringT& field : Split(piece, L",")) {
            // Empty fields still advance the position and surplus ones are dropped: with three
            // fields, "a,,c,d" fills "a", "" and "c".
            if (position < fields && !field.empty())
                slots[position] = escaped ? Unescape(field) : field;
            ++position;
        }
        entries.push_back(std::move(slots));
    }
    return entries;
}

} // namespace HistoryValueCodec

size_t FindNextToken(const Bsx::CStringT& text, const Bsx::CStringT& delimiter, size_t position, size_t& spanBegin,
                     size_t& spanEnd)
{
    if (text.empty() || position >= text.size())
        return 0;
    // An empty delimiter would match at the position itself and Split would never advance, so the
    // rest of the text becomes one token.
    const size_t found = delimiter.empty() ? Bsx::CStringT::npos : text.find(delimiter, position);
    spanBegin = position;
    if (found == Bsx::CStringT::npos) {
        spanEnd = text.size();
        return text.size();
    }
    spanEnd = found;
    return found + delimiter.size();
}

size_t GetNextToken(const Bsx::CStringT& text, const Bsx::CStringT& delimiter, size_t position, Bsx::CStringT& token)
{
    size_t begin = 0;
    size_t end = 0;
    const size_t next = FindNextToken(text, delimiter, position, begin, end);
    if (next != 0)
        token = text.substr(begin, end - begin);
    return next;
}
