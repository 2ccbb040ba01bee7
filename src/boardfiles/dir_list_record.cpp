/*
 * Moves text in and out of the blank-filled fields of a record and exposes the record's memory as
 * bytes, which works because the struct is exactly as large as the record on disk.
 */
#include "boardfiles/dir_list_record.h"

#include <algorithm>

namespace karvex {

// An empty value leaves a field of blanks only.
void StoreField(std::span<char> field, std::string_view value) {
    const std::size_t kept = std::min(value.size(), field.size());
    std::copy_n(value.begin(), kept, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), ' ');
}

std::string ReadField(std::span<const char> field) {
    return std::string(field.begin(), field.end());
}

std::string_view FieldText(std::span<const char> field) {
    return std::string_view(field.data(), field.size());
}

// A view of the record itself, not a copy: writing through the non-const form changes the record.
std::span<const char, DirListRecordSize> RecordBytes(const DirListRecord& record) {
    return std::span<const char, DirListRecordSize>(reinterpret_cast<const char*>(&record),
                                                    DirListRecordSize);
}

std::span<char, DirListRecordSize> RecordBytes(DirListRecord& record) {
    return std::span<char, DirListRecordSize>(reinterpret_cast<char*>(&record), DirListRecordSize);
}

}  // namespace karvex
