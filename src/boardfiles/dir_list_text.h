// The directory list as text, and back: one line per record, its number, DIR-file path,
// download path and description separated by tabs, and a fifth field, the sort kind, where the
// record's sort byte is not 0; so that the records can be read and mended in an editor.
//
// Both directions are pure (bytes in, bytes out). In a UTF-8 locale the text holds each byte
// of a field as the UTF-8 of its code page 437 glyph, otherwise the bytes themselves. Text
// made from records such as runs write (printable text, a sort byte of a kind) gives the same
// records back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// The most records a directory list can hold and still be counted (DIR's count).
inline constexpr std::size_t MaxTextRecords = 32767;

// The text of the records of a directory list, and what it could not show as the file has it.
struct DirListListing {
    std::string text;                    // the lines, each ended by a line feed
    std::size_t records = 0;             // whole records listed
    std::size_t partBytes = 0;           // bytes behind the last whole record, not listed
    std::size_t changedRecords = 0;      // records the text does not give back byte for byte
    std::size_t firstChangedRecord = 0;  // the number of the first of them, 0 for none
};

// Lists every whole record of bytes (the contents of a directory list): number, the three
// fields with their trailing blanks removed, tabs between them, and the sort byte's kind
// (SortKindName) when it is not 0, its decimal value when it is no kind. A record is changed by
// the text when a field holds a byte the text cannot show as itself (a control byte; a zero
// byte too in a UTF-8 locale, whose glyph is a blank), or when its sort byte is no kind.
DirListListing ListDirList(std::string_view bytes, bool utf8);

// One line of the text that cannot become a record.
struct TextLineError {
    std::size_t line = 0;  // counted from 1
    std::string field;     // "number", "DIR file", "download path", "description"; empty
                           // when the fault is the line's own
    std::string reason;    // what is wrong, in words
};

// The records that a text gives, or why it gives none.
struct DirListFromText {
    std::string bytes;                  // the directory list, 96 bytes per line
    std::vector<TextLineError> errors;  // every bad line, in order; bytes is empty when any
};

// Reads text as ListDirList writes it: one record per line, in the order of the lines, the
// number column ignored. A line has four or five fields separated by tabs; a carriage return before
// the line feed, a last line without one and (in a UTF-8 locale) a byte order mark at the start
// are taken. A fifth field is the sort kind, one of SortKindNames; a line of four has the sort
// byte 0. Each field is checked: a control character, a character without a code page 437
// form (in a UTF-8 locale: text that is not UTF-8), a fifth field that is no sort kind (a tab
// in the description makes one) or a value longer than the field is an error of that line and
// field. Fields are stored blank-filled.
DirListFromText ParseDirListText(std::string_view text, bool utf8);

// An error as the operator reads it: "line 3, description: ...".
std::string DescribeTextLineError(const TextLineError& error);

}  // namespace karvex
