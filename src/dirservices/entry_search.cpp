#include "dirservices/entry_search.h"
#include "dirservices/search_state.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "dirservices/critical_error_trap.h"
#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "dos/wildcards.h"
#include "dosview/dos_fs.h"
#include "dosview/entry_status.h"

namespace karvex {

namespace {

// The library's own areas, zero at program start and lasting for the whole run.
std::array<std::uint8_t, SearchAreaSize> SearchArea{};
std::array<char, PathBufferSize> PathBuffer{};

// The running search: the host layer's part of the search state.
struct RunningSearch {
    std::shared_ptr<const DirectoryListing> listing;  // the directory as listed by find first
    NameFields pattern{};
    std::int16_t attribute = 0;
    std::size_t next = 0;  // the next position in the listing's search order
};

std::optional<RunningSearch> search;

// The entry whose status the search area still lacks: its attribute, size, time and date are
// taken from the host only when a getter asks for them.
struct PendingStatus {
    std::shared_ptr<const DirectoryListing> listing;
    std::uint32_t index = 0;
};

std::optional<PendingStatus> pendingStatus;

// Whether the board cannot open the current entry's name in any form, and what makes its name
// depend on the emulator.
bool currentBeyondBoard = false;
std::uint8_t currentNotes = 0;
std::string currentShadowing;

// The result for a failure of the host layer; critical errors go to the trap.
std::int16_t ResultOf(const DosError& error) {
    if (error.critical >= 0)
        return TrapCriticalError(error.critical);
    if (error.badFileName)
        return DosPathNotFound;
    return static_cast<std::int16_t>(error.code);
}

void Store16(std::size_t offset, std::uint16_t value) {
    SearchArea[offset] = static_cast<std::uint8_t>(value & 0xFF);
    SearchArea[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t Load16(std::size_t offset) {
    return static_cast<std::uint16_t>(SearchArea[offset] | (SearchArea[offset + 1] << 8));
}

void FillStatus(const DosEntryStatus& status) {
    SearchArea[SearchAttributeOffset] = status.attribute;
    Store16(SearchTimeOffset, status.time);
    Store16(SearchDateOffset, status.date);
    Store16(SearchSizeOffset, static_cast<std::uint16_t>(status.size & 0xFFFF));
    Store16(SearchSizeOffset + 2, static_cast<std::uint16_t>(status.size >> 16));
}

void FillName(std::string_view dosName) {
    for (std::size_t i = 0; i < 13; ++i) {
        SearchArea[SearchNameOffset + i] =
            i < dosName.size() && i < 12 ? static_cast<std::uint8_t>(dosName[i]) : 0;
    }
}

// Fills in the status of the current entry when a getter first needs it. An entry gone since
// the listing, or whose status cannot be had, shows zeros.
void TakePendingStatus() {
    if (!pendingStatus)
        return;
    DosEntryStatus status;
    if (!Succeeded(GetDosEntryStatus(*pendingStatus->listing, pendingStatus->index, status)))
        status = DosEntryStatus{};
    pendingStatus.reset();
    FillStatus(status);
}

// Makes the next match of the running search current.
std::int16_t Advance(bool first) {
    RunningSearch& running = *search;
    const DirectoryListing& listing = *running.listing;
    // The host has no volume labels, which are all that an attribute word of 8 asks for.
    const bool labelsOnly = running.attribute == AttributeVolumeLabel;
    while (!labelsOnly && running.next < SearchedEntryCount(listing)) {
        const std::uint32_t index = SearchedEntryAt(listing, running.next++);
        const std::string_view dosName = ListedDosName(listing, index);
        if (!MatchesWildcard(running.pattern, dosName))
            continue;
        if ((running.attribute & AttributeDirectory) == 0) {
            // Directories are left out: an entry's kind, when the listing does not tell it,
            // is asked of the host.
            ListedKind kind = ListedKindOf(listing, index);
            if (kind == ListedKind::Unknown) {
                DosEntryStatus status;
                const DosError error = GetDosEntryStatus(listing, index, status);
                if (error.code == DosFileNotFound)
                    continue;  // gone since the listing
                if (!Succeeded(error)) {
                    search.reset();
                    return ResultOf(error);
                }
                kind = (status.attribute & AttributeDirectory) != 0 ? ListedKind::Directory
                                                                    : ListedKind::File;
            }
            if (kind == ListedKind::Directory)
                continue;
        }
        FillName(dosName);
        pendingStatus = PendingStatus{running.listing, index};
        currentBeyondBoard = ListedBeyondBoard(listing, index);
        currentNotes = ListedNameNotes(listing, index);
        currentShadowing = ListedShadowing(listing, index);
        return 0;
    }
    search.reset();
    return first ? DosFileNotFound : DosNoMoreFiles;
}

// A directory part resolved already: its name and what it resolves to.
struct KnownDirectory {
    std::string_view name;
    const ResolvedPath& resolved;
};

std::int16_t StartSearch(std::string_view pattern, std::int16_t attribute,
                         const KnownDirectory* known) {
    // The directory part ends at the last separator, or after a drive alone.
    const std::size_t split = DirectoryPartLength(pattern);
    const std::string_view directory = pattern.substr(0, split);
    RunningSearch running;
    const DosError error = known != nullptr && known->name == directory
                               ? ListDosDirectory(directory, known->resolved, running.listing)
                               : ListDosDirectory(directory, running.listing);
    if (!Succeeded(error))
        return ResultOf(error);
    const std::optional<std::string> ruled = ApplyComponentRule(pattern.substr(split), true);
    if (!ruled)
        return DosFileNotFound;  // no DOS name can match it
    running.pattern = WildcardFields(*ruled);
    running.attribute = attribute;
    search = std::move(running);
    return Advance(true);
}

}  // namespace

std::optional<std::size_t> EntriesLeftInSearch() {
    if (!search)
        return std::nullopt;
    const RunningSearch& running = *search;
    const DirectoryListing& listing = *running.listing;
    std::size_t count = 1;  // the current entry
    for (std::size_t position = running.next; position < SearchedEntryCount(listing); ++position) {
        const std::uint32_t index = SearchedEntryAt(listing, position);
        if (!MatchesWildcard(running.pattern, ListedDosName(listing, index)))
            continue;
        if ((running.attribute & AttributeDirectory) == 0) {
            const ListedKind kind = ListedKindOf(listing, index);
            if (kind == ListedKind::Unknown)
                return std::nullopt;
            if (kind == ListedKind::Directory)
                continue;
        }
        ++count;
    }
    return count;
}

std::string FillPathBuffer(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && length < MaxPathLength && text[length] != '\0') {
        PathBuffer[length] = text[length];
        ++length;
    }
    PathBuffer[length] = '\0';
    return std::string(PathBuffer.data(), length);
}

std::string PathBufferText() {
    return std::string(PathBuffer.data());
}

void SetSearchArea(std::span<const std::uint8_t, SearchAreaSize> bytes) {
    pendingStatus.reset();
    std::copy(bytes.begin(), bytes.end(), SearchArea.begin());
}

namespace {

void FindFirst(std::string_view pattern, std::int16_t attribute, std::int16_t& result,
               const KnownDirectory* known) {
    InstallCriticalErrorTrap();
    search.reset();
    const std::string text = FillPathBuffer(pattern);
    std::int16_t found = DosPathNotFound;
    if (!text.empty())
        found = TrappedResult(StartSearch(text, attribute, known));
    result = found;
    RemoveCriticalErrorTrap();
}

}  // namespace

void FindFirstEntry(std::string_view pattern, std::int16_t attribute, std::int16_t& result) {
    FindFirst(pattern, attribute, result, nullptr);
}

void FindFirstEntry(std::string_view pattern, std::int16_t attribute, std::int16_t& result,
                    std::string_view directory, const ResolvedPath& resolved) {
    const KnownDirectory known{directory, resolved};
    FindFirst(pattern, attribute, result, &known);
}

void FindNextEntry(std::int16_t& result) {
    InstallCriticalErrorTrap();
    const std::int16_t found = search ? Advance(false) : DosNoMoreFiles;
    result = TrappedResult(found);
    RemoveCriticalErrorTrap();
}

void GetEntryName(std::string& buffer, std::int16_t& length) {
    if (buffer.size() < 12)
        return;
    std::int16_t copied = 0;
    while (copied < 12 && SearchArea[SearchNameOffset + copied] != 0) {
        buffer[static_cast<std::size_t>(copied)] =
            static_cast<char>(SearchArea[SearchNameOffset + copied]);
        ++copied;
    }
    length = copied;
}

void GetEntryAttribute(std::int16_t& attribute) {
    TakePendingStatus();
    attribute = static_cast<std::int8_t>(SearchArea[SearchAttributeOffset]);
}

void GetEntrySize(std::int16_t& low, std::int16_t& high) {
    TakePendingStatus();
    low = static_cast<std::int16_t>(Load16(SearchSizeOffset));
    high = static_cast<std::int16_t>(Load16(SearchSizeOffset + 2));
}

void GetEntrySizeLong(std::uint32_t& size) {
    TakePendingStatus();
    size =
        Load16(SearchSizeOffset) | (static_cast<std::uint32_t>(Load16(SearchSizeOffset + 2)) << 16);
}

void GetEntryTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) {
    TakePendingStatus();
    const std::uint16_t time = Load16(SearchTimeOffset);
    hour = static_cast<std::int16_t>(time >> 11);
    minute = static_cast<std::int16_t>((time >> 5) & 0x3F);
    second = static_cast<std::int16_t>((time & 0x1F) * 2);
}

void GetEntryDate(std::int16_t& month, std::int16_t& day, std::int16_t& year) {
    TakePendingStatus();
    const std::uint16_t date = Load16(SearchDateOffset);
    month = static_cast<std::int16_t>((date >> 5) & 0x0F);
    day = static_cast<std::int16_t>(date & 0x1F);
    year = static_cast<std::int16_t>((date >> 9) + 1980);
}

bool MatchesDosPattern(std::string_view patternComponent, std::string_view dosName) {
    const std::optional<std::string> ruled = ApplyComponentRule(patternComponent, true);
    const std::optional<std::string> name = DosNameOf(dosName);
    return ruled && name && MatchesWildcard(WildcardFields(*ruled), *name);
}

bool EntryBeyondBoard() {
    return currentBeyondBoard;
}

std::uint8_t EntryNameNotes() {
    return currentNotes;
}

const std::string& EntryShadowing() {
    return currentShadowing;
}

}  // namespace karvex
