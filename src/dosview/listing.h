// Directory listings as the DOS view takes them: the entries of one directory with their host
// names and DOS names, in the order a search yields them. A host entry's DOS name is the name
// the board sees for it under DOSBox (dos/board_names.h): PCBOAR~1 for "PCBoardFiles". A listing is
// asked through the functions below; how it stores its names is its own affair (listing_store.h).
//
// Cost: a listing keeps its names in one text, about their own size; it orders them a second
// way only where their DOS names do not already come in their own order. Listings are kept
// while their directory's identity and change time are unchanged, so that resolving the names
// that a search has just listed costs no further scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dosview/listed_entry.h"

namespace karvex {

// The number of entries a search of the listing yields: each DOS name once.
std::size_t SearchedEntryCount(const DirectoryListing& listing);

// The index of the entry at a position of the search's order (byte order of DOS names), for
// the functions below.
std::uint32_t SearchedEntryAt(const DirectoryListing& listing, std::size_t position);

// An entry's host name and DOS name (empty when it has none), as views of the listing.
std::string_view ListedHostName(const DirectoryListing& listing, std::uint32_t index);
std::string_view ListedDosName(const DirectoryListing& listing, std::uint32_t index);

// An entry's host name as the DOS view sees it: its code page 437 form where host names are
// seen so, else its host name.
std::string_view ListedViewName(const DirectoryListing& listing, std::uint32_t index);
// Whether no form of an entry's name opens on the board, under DOSBox: a host name with bytes
// beyond ASCII, a name of a CD image that is no 8.3 name (dos/board_names.h). Such an entry has
// a DOS name here all the same, so that the lists name it; the run warns of it.
bool ListedBeyondBoard(const DirectoryListing& listing, std::uint32_t index);

// Whether another entry's host name differs from an entry's in case only: a board reading host
// names tells them apart in no form.
bool ListedCaseDuplicate(const DirectoryListing& listing, std::uint32_t index);

// Where the board shows other entries by this entry's name and opens this one only (DOSBox-X,
// long names off): "DATA is data, never Data, DATA" (DOS name, then host names); else empty.
std::string ListedShadowing(const DirectoryListing& listing, std::uint32_t index);

// What makes an entry's board name depend on the emulator (NameNote, dos/board_names.h): its
// host name's text, and another entry's name that differs from it in case only. 0 in a CD
// image, whose names every emulator takes as they are.
std::uint8_t ListedNameNotes(const DirectoryListing& listing, std::uint32_t index);

// What the listing knows of an entry's kind.
ListedKind ListedKindOf(const DirectoryListing& listing, std::uint32_t index);

ListedDirectoryIdentity IdentityOfListing(const DirectoryListing& listing);

// The number of directory scans made so far, for tests and the benchmark: the DOS view's count
// (KeptListings::scans, dosview/view_state.h).
std::uint64_t DirectoryScans();

}  // namespace karvex
