#include "search/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

struct LookupCase {
  const char* text;
  const char* path;
  const char* expected;  // GetText
  JsonKind kind;         // GetText's kind (kNone when not found)
};

class JsonReaderLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(JsonReaderLookup, FindsTextAndKindAtPath) {
  const LookupCase& c = GetParam();
  JsonReader reader;
  reader.Parse(c.text);
  JsonKind kind = JsonKind::kObject;
  EXPECT_EQ(reader.GetText(c.path, &kind), c.expected);
  EXPECT_EQ(kind, c.kind);
}

constexpr const char* kAnswer =
    R"(jQuery1102({"total":2,"1":{"title":"A\u4f60","torrent_hash":"h1"},"2":{"title":"B","torrent_hash":"h2"}}))";
constexpr const char* kNested = R"({"1":{"files":[{"n":"x"},{"n":"y"}]},"a.b":1,"a":{"b":2}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderLookup,
    ::testing::Values(
        // The engine's answer inside its callback wrapper; escapes stay raw.
        LookupCase{kAnswer, "2.title", "B", JsonKind::kString},
        LookupCase{kAnswer, "1.title", "A\\u4f60", JsonKind::kString},
        LookupCase{kAnswer, "total", "2", JsonKind::kNumber},
        LookupCase{kAnswer, "1", R"({"title":"A\u4f60","torrent_hash":"h1"})", JsonKind::kObject},
        LookupCase{kAnswer, "1.Title", "", JsonKind::kNone},  // keys match exactly
        LookupCase{kAnswer, "3.title", "", JsonKind::kNone},
        // Arrays: elements are "[0]", "[1]"; members below them are dotted on.
        LookupCase{R"([{"title":"x"},{"title":"y"}])", "[1].title", "y", JsonKind::kString},
        LookupCase{R"([{"title":"x"},{"title":"y"}])", "[0]", R"({"title":"x"})", JsonKind::kObject},
        LookupCase{kNested, "1.files.[1].n", "y", JsonKind::kString},
        LookupCase{kNested, "1.files", R"([{"n":"x"},{"n":"y"}])", JsonKind::kArray},
        // A key holding "." and a nested path spell the same: the first in table order wins.
        LookupCase{kNested, "a.b", "1", JsonKind::kNumber},
        // Literals in any case; "nul" is no literal and is skipped, so "b" takes the next value.
        LookupCase{R"({"a":TRUE,"b":nul,"c":null,"d":-12.5.3,"e":False})", "a", "TRUE", JsonKind::kBoolean},
        LookupCase{R"({"a":TRUE,"b":nul,"c":null,"d":-12.5.3,"e":False})", "b", "c", JsonKind::kString},
        LookupCase{R"({"a":TRUE,"b":nul,"c":null,"d":-12.5.3,"e":False})", "d", "-12.5", JsonKind::kNumber},
        LookupCase{R"({"a":TRUE,"b":nul,"c":null,"d":-12.5.3,"e":False})", "e", "False", JsonKind::kBoolean},
        LookupCase{R"([null, NULL])", "[1]", "NULL", JsonKind::kNull},
        // An escaped quote ends the string early; scanning goes on from there.
        LookupCase{R"({"t":"a\"b","u":1})", "t", "a\\", JsonKind::kString},
        LookupCase{R"({"t":"a\"b","u":1})", "u", "", JsonKind::kNone},
        // Brackets inside strings of a nested value are counted as brackets.
        LookupCase{R"({"a":{"s":"}"},"b":2})", "a", R"({"s":"})", JsonKind::kObject},
        // An unclosed nested value or string ends the scan without an entry.
        LookupCase{R"({"a":1,"b":[1,2})", "b", "", JsonKind::kNone},
        LookupCase{R"({"a":1,"b":[1,2})", "a", "1", JsonKind::kNumber},
        LookupCase{R"(["ok","open])", "[0]", "ok", JsonKind::kString},
        LookupCase{R"(["ok","open])", "[1]", "", JsonKind::kNone}));

TEST(JsonReader, CountsMembersAndNamesThem) {
  JsonReader reader;
  ASSERT_TRUE(reader.Parse(kAnswer));
  EXPECT_EQ(reader.Count(""), 3);
  EXPECT_EQ(reader.Count("1"), 2);
  EXPECT_EQ(reader.Count("total"), 0);
  EXPECT_EQ(reader.Count("nothing"), 0);
  EXPECT_EQ(reader.KindOf(""), JsonKind::kObject);
  EXPECT_EQ(reader.KindOf("2"), JsonKind::kObject);
  EXPECT_EQ(reader.KindOf("nothing"), JsonKind::kNull);

  std::vector<std::string> names;
  EXPECT_EQ(reader.MemberNames("", true, &names), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"total", "1", "2"}));
  EXPECT_EQ(reader.MemberNames("1", true, &names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"title", "torrent_hash"}));

  ASSERT_TRUE(reader.Parse(R"(x = [[1,2],{"k":3}];)"));
  EXPECT_EQ(reader.GetSource(), R"([[1,2],{"k":3}])");
  EXPECT_EQ(reader.KindOf(""), JsonKind::kArray);
  EXPECT_EQ(reader.MemberNames("[0]", true, &names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"[0]", "[1]"}));
}

TEST(JsonReader, TextsWithoutAValueLeaveItEmpty) {
  for (const char* text : {"", "hello", "{ only opened", "} backwards {", "{}", "[ , : ]", "cb()"}) {
    JsonReader reader;
    EXPECT_FALSE(reader.Parse(text)) << text;
    EXPECT_EQ(reader.Count(""), 0) << text;
    EXPECT_EQ(reader.GetText(""), "") << text;
    EXPECT_EQ(reader.KindOf(""), JsonKind::kNull) << text;
  }
}

TEST(JsonReader, ParseReplacesTheEarlierTableAndCopiesStandAlone) {
  JsonReader reader;
  ASSERT_TRUE(reader.Parse(R"({"a":1})"));
  const JsonReader copy = reader;
  ASSERT_TRUE(reader.Parse(R"({"b":2})"));
  EXPECT_EQ(reader.GetText("a"), "");
  EXPECT_EQ(copy.GetText("a"), "1");
  reader.Clear();
  EXPECT_EQ(reader.GetSource(), "");
  EXPECT_EQ(copy.GetSource(), R"({"a":1})");
}

TEST(JsonReader, DeepNestingStaysBounded) {
  // A hostile answer of 200,000 nested brackets: the table stops splitting at a fixed depth.
  const std::string deep = std::string(200000, '[') + "1" + std::string(200000, ']');
  JsonReader reader;
  ASSERT_TRUE(reader.Parse(deep));
  EXPECT_LE(reader.EntryCount(), 64);
  EXPECT_EQ(reader.KindOf("[0].[0]"), JsonKind::kArray);
}

TEST(JsonReader, SplitPathCutsAtDotsAndBrackets) {
  using Segments = std::vector<std::string>;
  EXPECT_EQ(JsonReader::SplitPath("1.files.[0]"), (Segments{"1", "files", "[0]"}));
  EXPECT_EQ(JsonReader::SplitPath("a[2]b.c"), (Segments{"a", "[2]", "b", "c"}));
  EXPECT_EQ(JsonReader::SplitPath("[0].[1]"), (Segments{"[0]", "[1]"}));
  EXPECT_EQ(JsonReader::SplitPath("x.[1"), (Segments{"x", "[1"}));
  EXPECT_EQ(JsonReader::SplitPath(""), Segments{});
}

}  // namespace
}  // namespace quarn
