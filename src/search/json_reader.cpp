/*
 * Parse cuts the first top-level object or array out of the text and splits it level by level into
 * a flat Entry table, where each entry keeps only its parent's index and offsets into m_source.
 * IndexPaths then hashes every entry's dotted path into the sorted m_path_index. Lookups hash the
 * query path, binary-search that index and confirm each candidate with PathEquals, which walks
 * parent links backwards. MemberNames splits a value again instead of searching the table for its
 * children. On a reader that is unparsed, cleared or failed, the table is empty and lookups find
 * nothing.
 */
#include "search/json_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "search/text_cutters.h"

namespace quarn {
namespace {

// Values nested deeper than this are kept as entries but not split further, so a hostile
// text of nested brackets costs bounded time and memory.
constexpr int kMaxNesting = 64;

// FNV-1a, which can be continued byte by byte: the hash of a parent's path continued with
// "." and a name is the hash of the child's path.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;

// One FNV-1a step per byte. Hashing "a", then continuing with "." and then "b", gives the same
// value as hashing "a.b" at once; IndexPaths builds child hashes this way.
std::uint64_t ContinueHash(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
  return hash;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes "[index]" into `buffer` (at least 16 bytes) and returns it.
std::string_view IndexName(std::uint32_t index, char* buffer) {
  buffer[0] = '[';
  // A uint32 index has at most 10 digits, so "[" plus digits plus "]" takes at most 12 bytes. The
  // limit at buffer + 14 always leaves room for the ']'.
  char* end = std::to_chars(buffer + 1, buffer + 14, index).ptr;
  *end++ = ']';
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

void JsonReader::Clear() {
  m_source.clear();
  m_entries.clear();
  m_path_index.clear();
  m_root_kind = JsonKind::kNone;
  m_root_count = 0;
}

bool JsonReader::Parse(std::string_view text) {
  Clear();
  // Entries store offsets and lengths as uint32, so a longer text could not be addressed.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  const std::size_t brace = text.find('{');
  const std::size_t bracket = text.find('[');
  if (brace == std::string_view::npos && bracket == std::string_view::npos) {
    return false;
  }
  // Whichever opener comes first decides the kind. For `cb({"a":[1]})` the brace at offset 3 comes
  // before the bracket, so an object is cut up to the last '}'.
  const bool object = brace != std::string_view::npos && (bracket == std::string_view::npos || brace < bracket);
  const std::size_t open = object ? brace : bracket;
  // The end is the last closer of that kind anywhere in the text, not the one that matches the
  // opener.
  const std::size_t close = text.rfind(object ? '}' : ']');
  if (close == std::string_view::npos || close <= open) {
    return false;
  }
  m_source.assign(text.substr(open, close - open + 1));

  // Top-level members get parent -1. Their number is kept separately because only entries with
  // parent -1 count towards it.
  SplitLevel(0, static_cast<std::uint32_t>(m_source.size()), -1, m_entries);
  m_root_count = static_cast<int>(m_entries.size());
  // Breadth first, level by level: every object or array found is split in table order.
  std::size_t level_begin = 0;
  // Level 0 was split above, so levels 1 to 63 are split here. Values at the deepest level stay in
  // the table whole, with no members of their own.
  for (int level = 1; level < kMaxNesting && level_begin < m_entries.size(); ++level) {
    const std::size_t level_end = m_entries.size();
    for (std::size_t i = level_begin; i < level_end; ++i) {
      // A copy rather than a reference, because SplitLevel appends to m_entries and may reallocate
      // it.
      const Entry entry = m_entries[i];
      if (entry.kind == JsonKind::kObject || entry.kind == JsonKind::kArray) {
        SplitLevel(entry.start, entry.length, static_cast<std::int32_t>(i), m_entries);
      }
    }
    level_begin = level_end;
  }
  // "{}" and "[]" yield no entries, so an empty top-level value also makes Parse fail.
  if (m_entries.empty()) {
    Clear();
    return false;
  }
  m_root_kind = object ? JsonKind::kObject : JsonKind::kArray;
  IndexPaths();
  return true;
}

void JsonReader::IndexPaths() {
  // Parents come before their members in the table, so their hashes are ready.
  std::vector<std::uint64_t> hashes(m_entries.size());
  m_path_index.resize(m_entries.size());
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    // A top-level member's path is just its name; a deeper entry continues its parent's hash with
    // "." and then its own name.
    std::uint64_t hash = kHashStart;
    if (entry.parent >= 0) {
      hash = ContinueHash(hashes[static_cast<std::size_t>(entry.parent)], ".");
    }
    char buffer[16];
    hashes[i] = ContinueHash(hash, NameOf(entry, buffer));
    m_path_index[i] = {hashes[i], static_cast<std::int32_t>(i)};
  }
  // Pairs sort by hash and then by index, so entries sharing a hash stay grouped in table order.
  std::sort(m_path_index.begin(), m_path_index.end());
}

void JsonReader::SplitLevel(std::uint32_t start, std::uint32_t length, std::int32_t parent,
                            std::vector<Entry>& out) const {
  const std::string_view text = std::string_view(m_source).substr(start, length);
  // Two bytes or fewer can only be an empty pair of brackets, which has no members.
  if (text.size() <= 2 || (text[0] != '{' && text[0] != '[')) {
    return;
  }
  const bool object_mode = text[0] == '{';
  bool key_pending = false;
  std::uint32_t key_start = 0;
  std::uint32_t key_length = 0;
  std::uint32_t next_index = 0;

  // Array elements are numbered in order of appearance in name_start. Object values take the
  // pending key, and clearing the flag sends the scan back to look for the next key.
  auto add = [&](JsonKind kind, std::size_t value_start, std::size_t value_length) {
    Entry entry{kind, parent, static_cast<std::uint32_t>(start + value_start),
                static_cast<std::uint32_t>(value_length), 0, 0, !object_mode};
    if (object_mode) {
      entry.name_start = key_start;
      entry.name_length = key_length;
      key_pending = false;
    } else {
      entry.name_start = next_index++;
    }
    out.push_back(entry);
  };

  std::size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (object_mode && !key_pending) {
      // Outside a member everything up to the next quote is skipped; the quoted bytes that
      // follow are the key of the next value found.
      const std::size_t open = text.find('"', i);
      if (open == std::string_view::npos) {
        return;
      }
      const std::size_t close = text.find('"', open + 1);
      if (close == std::string_view::npos) {
        return;
      }
      key_start = static_cast<std::uint32_t>(start + open + 1);
      key_length = static_cast<std::uint32_t>(close - open - 1);
      key_pending = true;
      i = close + 1;
      continue;
    }
    if (c == '{' || c == '[') {
      // Only brackets of the opening kind count, quotes included; an unclosed value ends
      // the scan.
      const char closer = c == '{' ? '}' : ']';
      int depth = 0;
      std::size_t j = i;
      for (; j < text.size(); ++j) {
        if (text[j] == c) {
          ++depth;
        } else if (text[j] == closer && --depth == 0) {
          break;
        }
      }
      if (j >= text.size()) {
        return;
      }
      add(c == '{' ? JsonKind::kObject : JsonKind::kArray, i, j - i + 1);
      i = j + 1;
    } else if (c == '"') {
      // A backslash does not protect a quote: the string ends at the next quote.
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        return;
      }
      add(JsonKind::kString, i + 1, close - i - 1);
      i = close + 1;
    } else if (c == '-' || IsDigit(c)) {
      // Digits with at most one dot: a second dot or an exponent ends the number, and the rest is
      // scanned as separate input.
      std::size_t j = i + 1;
      bool dot_seen = false;
      while (j < text.size() && (IsDigit(text[j]) || (text[j] == '.' && !dot_seen))) {
        dot_seen = dot_seen || text[j] == '.';
        ++j;
      }
      add(JsonKind::kNumber, i, j - i);
      i = j;
    } else if (StartsWithIgnoringCase(text.substr(i), "true")) {
      add(JsonKind::kBoolean, i, 4);
      i += 4;
    } else if (StartsWithIgnoringCase(text.substr(i), "null")) {
      add(JsonKind::kNull, i, 4);
      i += 4;
    } else if (StartsWithIgnoringCase(text.substr(i), "false")) {
      add(JsonKind::kBoolean, i, 5);
      i += 5;
    } else {
      ++i;  // commas, colons, white space and anything unrecognised
    }
  }
}

std::string_view JsonReader::NameOf(const Entry& entry, char* buffer) const {
  if (entry.indexed) {
    return IndexName(entry.name_start, buffer);
  }
  return std::string_view(m_source).substr(entry.name_start, entry.name_length);
}

// Hashes can collide, so the candidate's real path is checked. For entry "[1]" with parent "a",
// the path "a.[1]" loses "[1]", then ".", then "a", and ends empty at the top level.
bool JsonReader::PathEquals(int index, std::string_view path) const {
  // Compares from the end: the entry's name, then "." and the parent's path.
  for (;;) {
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    char buffer[16];
    const std::string_view name = NameOf(entry, buffer);
    if (!path.ends_with(name)) {
      return false;
    }
    path.remove_suffix(name.size());
    if (entry.parent < 0) {
      return path.empty();
    }
    if (!path.ends_with('.')) {
      return false;
    }
    path.remove_suffix(1);
    index = entry.parent;
  }
}

int JsonReader::FindEntry(std::string_view path) const {
  // Candidates with the path's hash, in table order; the first whose path is equal wins.
  const std::uint64_t hash = ContinueHash(kHashStart, path);
  // Every stored index is at least 0, so pairing the hash with -1 lands on the first entry that
  // has this hash.
  auto candidate = std::lower_bound(m_path_index.begin(), m_path_index.end(),
                                    std::pair<std::uint64_t, std::int32_t>{hash, -1});
  for (; candidate != m_path_index.end() && candidate->first == hash; ++candidate) {
    if (PathEquals(candidate->second, path)) {
      return candidate->second;
    }
  }
  return -1;
}

std::string JsonReader::GetText(std::string_view path, JsonKind* kind) const {
  const int index = FindEntry(path);
  if (index < 0) {
    if (kind != nullptr) {
      *kind = JsonKind::kNone;
    }
    return {};
  }
  const Entry& entry = m_entries[static_cast<std::size_t>(index)];
  if (kind != nullptr) {
    *kind = entry.kind;
  }
  // Strings come back raw, without the quotes and with escapes left as written.
  return m_source.substr(entry.start, entry.length);
}

int JsonReader::MemberNames(std::string_view path, bool wanted,
                            std::vector<std::string>* names) const {
  std::vector<Entry> members;
  // The empty path takes the top-level members from the table. Any other path splits its value
  // again, so members beyond the nesting limit are still counted and named.
  if (path.empty()) {
    for (const Entry& entry : m_entries) {
      if (entry.parent < 0) {
        members.push_back(entry);
      }
    }
  } else {
    const int index = FindEntry(path);
    if (index < 0) {
      return 0;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (entry.kind != JsonKind::kObject && entry.kind != JsonKind::kArray) {
      return 0;
    }
    SplitLevel(entry.start, entry.length, index, members);
  }
  if (wanted && names != nullptr) {
    names->clear();
    for (const Entry& member : members) {
      char buffer[16];
      names->emplace_back(NameOf(member, buffer));
    }
  }
  return static_cast<int>(members.size());
}

int JsonReader::Count(std::string_view path) const {
  if (path.empty()) {
    // Same count that MemberNames gives for the empty path, without scanning the table.
    return m_root_count;
  }
  return MemberNames(path, false, nullptr);
}

JsonKind JsonReader::KindOf(std::string_view path) const {
  // Before a successful Parse even the empty path reports kNull, not m_root_kind.
  if (m_entries.empty()) {
    return JsonKind::kNull;
  }
  if (path.empty()) {
    return m_root_kind;
  }
  const int index = FindEntry(path);
  return index < 0 ? JsonKind::kNull : m_entries[static_cast<std::size_t>(index)].kind;
}

// "a.[2].b" and "a[2].b" both give "a", "[2]", "b". An unclosed "[" takes the rest of the path,
// and empty segments such as those from ".." are dropped.
std::vector<std::string> JsonReader::SplitPath(std::string_view path) {
  std::vector<std::string> segments;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) {
      segments.push_back(std::move(current));
      current.clear();
    }
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '.') {
      flush();
    } else if (path[i] == '[') {
      flush();
      const std::size_t close = path.find(']', i);
      const std::size_t end = close == std::string_view::npos ? path.size() : close + 1;
      segments.emplace_back(path.substr(i, end - i));
      // The loop's ++i then resumes just after the closing bracket.
      i = end - 1;
    } else {
      current += path[i];
    }
  }
  flush();
  return segments;
}

}  // namespace quarn
