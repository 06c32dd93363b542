#pragma once
// JsonReader indexes a JSON text into a flat table of values named by dotted paths
// ("1.title", "[0].files.[2]") and answers which text stands at a path and how many members
// a value has. It is a forgiving scanner, not a validator: it takes what it recognises from
// malformed input, never decodes escapes, and returns raw GBK text.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarn {

enum class JsonKind : int {
  kNone = 0,
  kObject = 1,
  kArray = 2,
  kString = 3,
  kNumber = 4,
  kBoolean = 5,
  kNull = 6,
};

class JsonReader {
 public:
  // Empties the table and the source.
  void Clear();
  // Indexes the first top-level object or array found in `text` (a callback wrapper or other
  // text around it is ignored). True when at least one value was found.
  bool Parse(std::string_view text);
  // The top-level value as cut from the parsed text, brackets included.
  const std::string& GetSource() const { return m_source; }
  // The text of the first value at `path`: brackets included for objects and arrays, the bytes
  // between the quotes for strings, the literal otherwise. Empty when there is none.
  std::string GetText(std::string_view path, JsonKind* kind = nullptr) const;
  // Members of the value at `path` (the top-level value for the empty path); 0 for scalars
  // and unknown paths.
  int Count(std::string_view path) const;
  // Like Count; when `wanted`, also fills `names` with the member names ("[0]"... for arrays).
  int MemberNames(std::string_view path, bool wanted, std::vector<std::string>* names) const;
  // The kind at `path` (the top-level kind for the empty path); kNull when unknown.
  JsonKind KindOf(std::string_view path) const;
  // Segments of a path: split at "." and at bracketed parts, "[0]" being one segment.
  static std::vector<std::string> SplitPath(std::string_view path);

  int EntryCount() const { return static_cast<int>(m_entries.size()); }

 private:
  // One value of the table. Its name is a key (bytes of the source) or an array index; its
  // path is the parent's path, ".", and the name, so only the parent's index is kept.
  struct Entry {
    JsonKind kind;
    std::int32_t parent;  // index into m_entries, -1 for members of the top-level value
    std::uint32_t start;  // 0-based offset of the value's text in m_source
    std::uint32_t length;
    std::uint32_t name_start;  // the key within m_source, or the array index
    std::uint32_t name_length;
    bool indexed;  // element of an array (named "[index]")
  };

  // Splits the bracketed text at [start, start + length) of the source into its direct
  // members, appending them to `out` with `parent` as their parent.
  void SplitLevel(std::uint32_t start, std::uint32_t length, std::int32_t parent,
                  std::vector<Entry>& out) const;
  int FindEntry(std::string_view path) const;
  bool PathEquals(int index, std::string_view path) const;
  // The entry's name; array indexes are written into `buffer` (16 bytes).
  std::string_view NameOf(const Entry& entry, char* buffer) const;

  // Hashes the path of every entry into m_path_index, in table order.
  void IndexPaths();

  std::string m_source;
  std::vector<Entry> m_entries;
  // (hash of the path, entry index), sorted: finds the entries of a path without comparing
  // every path of the table, and without storing the paths themselves.
  std::vector<std::pair<std::uint64_t, std::int32_t>> m_path_index;
  JsonKind m_root_kind = JsonKind::kNone;
  int m_root_count = 0;
};

}  // namespace quarn
